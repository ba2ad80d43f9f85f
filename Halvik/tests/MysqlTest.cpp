// The MySQL connection pool against a throw-away MariaDB server: installed into a temporary
// folder, listening only on a Unix socket there, reached as "localhost" through
// MYSQL_UNIX_PORT. All cases share one server.
#include "CMysqlConnectPool.h"
#include "HalvikTestSupport.h"
#include "testing/ChildProcessLifetime.h"

#include "Halvik.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

using namespace halvik;
using namespace halvik_test;

namespace {

// Starts a private MariaDB server for the whole run, then compares the pool's own count with the
// sessions the server reports. MariaDbServer installs a data folder, forks the daemon and retries
// Prepare until the database and two users exist. The user "few" may hold three connections while
// "many" has no such limit, which gives a partly filled and a full pool. Each case ends by
// emptying the pool and waiting until the server has dropped both users' sessions, because
// leftovers would distort the next counts.
const char* const kManyPassword = "many-pw-7";
const char* const kFewPassword = "few-pw-3";

// Returns the first executable match or an empty string. The sbin folders are listed because an
// ordinary user's PATH may lack them.
std::string Find(const char* name) {
    for (const char* folder : {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin"}) {
        std::string path = std::string(folder) + "/" + name;
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return "";
}

// GoogleTest runs SetUp before the first case and TearDown after the last. TearDown must cope with
// a SetUp that stopped halfway, hence its checks of pid_ and folder_.
class MariaDbServer : public ::testing::Environment {
public:
    void SetUp() override {
        char pattern[] = "/tmp/halvik-mariadb-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        socket_ = folder_ + "/mysqld.sock";
        const std::string install = Find("mariadb-install-db");
        const std::string daemon = Find("mariadbd");
        ASSERT_FALSE(install.empty() || daemon.empty()) << "the MariaDB server is not installed (scripts/setup.sh)";
        // The daemon refuses to run as root unless told so explicitly; the same option is added to
        // its own arguments below.
        const std::string asUser = geteuid() == 0 ? " --user=root" : "";
        // The "normal" method gives root an empty password instead of a login tied to the system
        // user, and RootConnection depends on that.
        const std::string command = install + " --no-defaults --datadir=" + folder_ + "/data" + asUser +
                                    " --auth-root-authentication-method=normal --skip-test-db > " + folder_ +
                                    "/install.log 2>&1";
        ASSERT_EQ(system(command.c_str()), 0) << "see " << folder_ << "/install.log";

        // Taken before the fork, so that the child knows its starter's id even if the starter has
        // already ended.
        const pid_t starter = getpid();
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            testing_support::EndWithStarter(starter);
            const std::string datadir = "--datadir=" + folder_ + "/data";
            const std::string socketOption = "--socket=" + socket_;
            const std::string pidFile = "--pid-file=" + folder_ + "/mysqld.pid";
            const std::string errorLog = "--log-error=" + folder_ + "/error.log";
            // The array holds only pointers into the named strings above, which therefore have to
            // live until execv. The closing null marks the end of the list.
            std::vector<const char*> args = {daemon.c_str(), "--no-defaults", datadir.c_str(), socketOption.c_str(),
                                             pidFile.c_str(), errorLog.c_str(), "--skip-networking",
                                             "--innodb-buffer-pool-size=16M", "--max-connections=100"};
            if (geteuid() == 0)
                args.push_back("--user=root");
            args.push_back(nullptr);
            execv(daemon.c_str(), const_cast<char* const*>(args.data()));
            // Reached only when execv fails. _exit keeps the child from running the test program's
            // exit handlers.
            _exit(127);
        }
        // Set before the first client call, because the client library takes its default socket
        // from this variable.
        setenv("MYSQL_UNIX_PORT", socket_.c_str(), 1);
        // The daemon needs time before it accepts logins, so Prepare is repeated until it
        // succeeds.
        ASSERT_TRUE(WaitUntil([&] { return Prepare(); }, 60000)) << "see " << folder_ << "/error.log";
    }

    void TearDown() override {
        // The server flushes its tables on SIGTERM: a generous wait before the next signals.
        if (pid_ > 0)
            testing_support::StopChild(pid_, 20000);
        if (!folder_.empty())
            system(("rm -rf '" + folder_ + "'").c_str());
    }

    // Connected users of the server, counted by the server itself. A login the server refused
    // stays in its list under the user's name until its thread has finished closing: callers wait
    // for the count they expect (it only falls towards it).
    static int Sessions(const char* user) {
        MYSQL* root = RootConnection();
        if (!root)
            return -1;
        const std::string query =
            std::string("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER='") + user + "'";
        int count = -1;
        if (mysql_query(root, query.c_str()) == 0) {
            MYSQL_RES* result = mysql_store_result(root);
            if (MYSQL_ROW row = mysql_fetch_row(result))
                count = atoi(row[0]);
            mysql_free_result(result);
        }
        mysql_close(root);
        return count;
    }

private:
    // Returns null when the login fails, after freeing the handle; otherwise the caller has to
    // close it.
    static MYSQL* RootConnection() {
        MYSQL* root = mysql_init(nullptr);
        if (!mysql_real_connect(root, "localhost", "root", "", nullptr, 0, nullptr, 0)) {
            mysql_close(root);
            return nullptr;
        }
        return root;
    }

    // Serves as the readiness check as well: false means try again. IF NOT EXISTS lets a repeated
    // round pass over what an earlier one created.
    bool Prepare() {
        MYSQL* root = RootConnection();
        if (!root)
            return false;
        const std::string statements[] = {
            "CREATE DATABASE IF NOT EXISTS halvik",
            std::string("CREATE USER IF NOT EXISTS 'many'@'localhost' IDENTIFIED BY '") + kManyPassword + "'",
            std::string("CREATE USER IF NOT EXISTS 'few'@'localhost' IDENTIFIED BY '") + kFewPassword +
                "' WITH MAX_USER_CONNECTIONS 3",
            "GRANT ALL ON halvik.* TO 'many'@'localhost'",
            "GRANT ALL ON halvik.* TO 'few'@'localhost'",
        };
        bool ok = true;
        // After the first failure the remaining statements are skipped and the round counts as
        // failed.
        for (const std::string& statement : statements)
            ok = ok && mysql_query(root, statement.c_str()) == 0;
        mysql_close(root);
        return ok;
    }

    std::string folder_;
    std::string socket_;
    pid_t pid_ = -1;
};

// The casts are needed because the export takes plain char pointers. The host must stay
// "localhost": it selects the Unix socket, and the daemon runs without networking.
int Init(const char* user, const char* password, const char* database) {
    return GSM_InitMysql(const_cast<char*>("localhost"), const_cast<char*>(user), const_cast<char*>(password),
                         const_cast<char*>(database), 0, 0);
}

class HalvikMysql : public ::testing::Test {
protected:
    // The server ends a session a moment after the pool has closed it, and until then the session
    // counts against its user's limit: the next case starts without any.
    void TearDown() override {
        // Also runs after cases that have emptied the pool themselves; a second call on an empty
        // pool returns 0.
        GSM_UnInitMysql();
        EXPECT_TRUE(WaitUntil([] { return MariaDbServer::Sessions("few") == 0 && MariaDbServer::Sessions("many") == 0; }));
    }
    CMysqlConnectPool& Pool() { return HalvikLibrary::Instance().Mysql(); }
};

} // namespace

TEST_F(HalvikMysql, TenConnectionsOpenAndASecondInitAddsTen) {
    EXPECT_EQ(Init("many", kManyPassword, "halvik"), 0);
    EXPECT_EQ(Pool().Count(), 10);
    EXPECT_EQ(MariaDbServer::Sessions("many"), 10);
    // A second Init does not replace the first ten connections but adds to them, so both sets must
    // be closed by the one UnInit below.
    EXPECT_EQ(Init("many", kManyPassword, "halvik"), 0);
    EXPECT_EQ(Pool().Count(), 20);
    EXPECT_EQ(GSM_UnInitMysql(), 0);
    EXPECT_EQ(Pool().Count(), 0);
    EXPECT_TRUE(WaitUntil([] { return MariaDbServer::Sessions("many") == 0; }));
    EXPECT_EQ(GSM_UnInitMysql(), 0);
}

TEST_F(HalvikMysql, AServerThatStopsAcceptingLeavesWhatIsOpen) {
    // Three logins succeed and the fourth is refused, yet the result is 0: a partly filled pool
    // counts as success.
    EXPECT_EQ(Init("few", kFewPassword, "halvik"), 0);
    EXPECT_EQ(Pool().Count(), 3);
    // The refused login may still be listed, so the count can read 4 for a moment before it
    // settles at 3.
    EXPECT_TRUE(WaitUntil([] { return MariaDbServer::Sessions("few") == 3; })) << MariaDbServer::Sessions("few");
    // The limit is reached: another Init opens nothing, and the pool keeps what it holds.
    EXPECT_EQ(Init("few", kFewPassword, "halvik"), 0);
    EXPECT_EQ(Pool().Count(), 3);
    EXPECT_TRUE(WaitUntil([] { return MariaDbServer::Sessions("few") == 3; })) << MariaDbServer::Sessions("few");
}

TEST_F(HalvikMysql, AFirstConnectionThatFailsFailsTheInitAndNoPasswordIsLogged) {
    LogCapture log;
    // Both names are one character over their limits of 63 and 127.
    const std::string longUser(64, 'u');
    const std::string longDatabase(128, 'd');
    struct Case {
        const char* name;
        const char* user;
        const char* password;
        const char* database;
    };
    const Case cases[] = {
        {"unknown database", "many", kManyPassword, "no_such_database"},
        {"wrong password", "many", "not-the-password", "halvik"},
        {"user name over 63 characters", longUser.c_str(), kManyPassword, "halvik"},
        {"database name over 127 characters", "many", kManyPassword, longDatabase.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Init(c.user, c.password, c.database), -1);
        EXPECT_EQ(Pool().Count(), 0);
    }
    // Four failures leave four lines, one for each attempt, so the two password checks below do
    // not pass merely because the log is empty.
    EXPECT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Count("not-the-password"), 0);
    EXPECT_EQ(log.Count(kManyPassword), 0);
}

// A main of its own is needed to register the server before the tests run. GoogleTest takes
// ownership of the environment and deletes it.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new MariaDbServer);
    return RUN_ALL_TESTS();
}
