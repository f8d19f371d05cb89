#pragma once
#include <memory>
#include <mutex>

#include "records/Store.h"

namespace server {

// A store whose writes wait their turn on a mutex shared by the server's workers. SQLite takes one writer at a
// time and makes the others sleep and retry in steps of up to 100 ms; waiting on a mutex instead hands the turn on
// at once, which keeps the slowest posts fast under load. Reads go straight through.
class SerialWriteStore final : public records::Store {
public:
    SerialWriteStore(std::unique_ptr<records::Store> store, std::shared_ptr<std::mutex> writes)
        : store_(std::move(store)), writes_(std::move(writes)) {}

    int SchemaVersion() override { return store_->SchemaVersion(); }
    records::Result<records::Player> AddPlayer(std::string_view name, std::string_view secretHash) override;
    records::Result<records::Player> FindPlayerBySecretHash(std::string_view secretHash) override {
        return store_->FindPlayerBySecretHash(secretHash);
    }
    records::Result<records::Player> FindPlayerByName(std::string_view name) override {
        return store_->FindPlayerByName(name);
    }
    records::Result<int> PostScore(std::string_view table, const records::Player& player, int score) override;
    records::Result<records::Listing> Around(std::string_view table, const records::Player* player,
                                             int count) override {
        return store_->Around(table, player, count);
    }
    records::Result<bool> Unlock(const records::Player& player, std::string_view achievement) override;
    records::Result<std::vector<std::string>> Achievements(const records::Player& player) override {
        return store_->Achievements(player);
    }

private:
    std::unique_ptr<records::Store> store_;
    std::shared_ptr<std::mutex> writes_;
};

}  // namespace server
