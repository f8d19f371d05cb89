#include "records/PostgresStore.h"
#include "records/Store.h"
#include "support/records/PostgresCluster.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using records::StoreError;

TEST(PostgresStore, ALostConnectionAnswersUnavailableAndTheNextCallReconnects) {
    VR_SHARED_POSTGRES_OR_SKIP(cluster);
    const std::string uri = cluster->CreateDatabase();
    auto opened = records::OpenStore(uri);
    ASSERT_TRUE(opened) << opened.message;
    records::Store& store = **opened.value;
    auto ana = store.AddPlayer("ana", "hash:ana");
    ASSERT_TRUE(ana) << ana.message;

    const std::string database = uri.substr(uri.rfind('/') + 1);
    ASSERT_EQ(cluster->Psql(cluster->UriOf("postgres"),
                            "SELECT bool_and(pg_terminate_backend(pid, 10000)) FROM pg_stat_activity "
                            "WHERE datname = '" + database + "' AND application_name = 'vrrunner-records'"),
              "t");
    auto lost = store.PostScore("2Leaderboard_Level_3", *ana.value, 10);
    EXPECT_EQ(lost.error, StoreError::unavailable) << lost.message;
    EXPECT_EQ(lost.message.find("hash:ana"), std::string::npos);

    auto again = store.PostScore("2Leaderboard_Level_3", *ana.value, 20);
    ASSERT_TRUE(again) << again.message;
    EXPECT_EQ(*again.value, 20);
    EXPECT_EQ(store.SchemaVersion(), static_cast<int>(records::PostgresStore::Migrations().size()));
}

TEST(PostgresStore, AnUnreachableServerIsUnavailableAndItsPasswordUnsaid) {
    // A port held but not listened on refuses every connection.
    const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(held, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string uri =
        "postgresql://vrrunner:pa55-w0rd@127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/records";
    auto refused = records::OpenStore(uri);
    ::close(held);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error, StoreError::unavailable) << refused.message;
    EXPECT_EQ(refused.message.find("pa55-w0rd"), std::string::npos) << refused.message;
}

}  // namespace
