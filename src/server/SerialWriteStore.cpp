/*
 * Forwards the writing calls to the wrapped store, one at a time across all stores that share the
 * mutex.
 */
#include "server/SerialWriteStore.h"

namespace server {

records::Result<records::Player> SerialWriteStore::AddPlayer(std::string_view name, std::string_view secretHash) {
    // Held until the inner call has returned its result, so no other worker's write overlaps this
    // one.
    const std::lock_guard lock(*writes_);
    return store_->AddPlayer(name, secretHash);
}

records::Result<int> SerialWriteStore::PostScore(std::string_view table, const records::Player& player, int score) {
    const std::lock_guard lock(*writes_);
    return store_->PostScore(table, player, score);
}

records::Result<bool> SerialWriteStore::Unlock(const records::Player& player, std::string_view achievement) {
    const std::lock_guard lock(*writes_);
    return store_->Unlock(player, achievement);
}

}  // namespace server
