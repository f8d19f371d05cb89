#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "records/SecretFile.h"

namespace {

namespace fs = std::filesystem;
using records::SecretFile;

fs::path FreshFolder() {
    static int counter = 0;
    const fs::path dir = fs::path(::testing::TempDir()) / "vrrunner-secret" /
                         (std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

unsigned Mode(const fs::path& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

const SecretFile::Identity kAna{"Ana-1a2b", std::string(64, 'a'), "Ana"};
const SecretFile::Identity kBea{"Bea", std::string(64, 'b'), "Bea"};

TEST(SecretFile, IsOwnerOnlyFromItsFirstInstantWhateverTheUmaskAndKeepsOneIdentityPerServer) {
    const fs::path dir = FreshFolder();
    SecretFile file(dir / "records-secret.json");
    const mode_t before = ::umask(0);
    std::string error;
    const bool saved = file.Save("http://a:1", kAna, error) && file.Save("http://b:2", kBea, error);
    ::umask(before);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(Mode(file.path()), 0600u);
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1u) << "no temporary file is left behind";

    std::string note;
    const auto a = file.Find("http://a:1", note);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "Ana-1a2b");
    EXPECT_EQ(a->secret, kAna.secret);
    EXPECT_EQ(a->requested, "Ana");
    EXPECT_TRUE(note.empty());
    ASSERT_TRUE(file.Forget("http://a:1", error)) << error;
    EXPECT_FALSE(file.Find("http://a:1", note));
    EXPECT_TRUE(file.Find("http://b:2", note));
    EXPECT_EQ(Mode(file.path()), 0600u);
}

TEST(SecretFile, AFileOthersCanReadIsTightenedOnceAndOneThatIsNotAFileIsNotUsed) {
    const fs::path dir = FreshFolder();
    SecretFile file(dir / "records-secret.json");
    std::string error;
    ASSERT_TRUE(file.Save("http://a:1", kAna, error)) << error;
    fs::permissions(file.path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::others_read);
    std::string note;
    EXPECT_TRUE(file.Find("http://a:1", note));
    EXPECT_NE(note.find("could be read by other users"), std::string::npos) << note;
    EXPECT_EQ(note.find(kAna.secret), std::string::npos);
    EXPECT_EQ(Mode(file.path()), 0600u);
    fs::permissions(file.path(), fs::perms::group_read, fs::perm_options::add);
    note.clear();
    EXPECT_TRUE(file.Find("http://a:1", note));
    EXPECT_TRUE(note.empty()) << "said once";
    EXPECT_EQ(Mode(file.path()), 0600u);

    // A link is not followed: it could lead the secret anywhere.
    const fs::path elsewhere = dir / "elsewhere.json";
    fs::rename(file.path(), elsewhere);
    fs::create_symlink(elsewhere, file.path());
    SecretFile linked(file.path());
    note.clear();
    EXPECT_FALSE(linked.Find("http://a:1", note));
    EXPECT_NE(note.find("is not used"), std::string::npos) << note;

    // Unreadable text: nothing is found, and a save replaces it.
    fs::remove(file.path());
    std::ofstream(file.path()) << "{ not json";
    SecretFile broken(file.path());
    note.clear();
    EXPECT_FALSE(broken.Find("http://a:1", note));
    EXPECT_FALSE(note.empty());
    ASSERT_TRUE(broken.Save("http://b:2", kBea, error)) << error;
    EXPECT_TRUE(broken.Find("http://b:2", note));
}

}  // namespace
