// What loading the library does, and the names it exports.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// Examines the built library from outside, through shell commands. One case runs a copied host
// program that is given the library's path, and checks its output and the log left beside it; the
// other has nm list the dynamic symbols, mangled and demangled, and compares them with fixed
// expectations. RunCommand carries both: it returns the command's standard output and, on request,
// its exit code. The HALVIK_ macros are string literals pasted into the command lines.
std::string RunCommand(const std::string& command, int* status = nullptr) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    // When popen fails, status is left untouched, which is why the first caller starts it at -1.
    if (!pipe)
        return output;
    char buffer[4096];
    size_t n;
    // Reads to the end before pclose, so a command with much output is not cut off by a closed
    // pipe.
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, n);
    int result = pclose(pipe);
    // pclose gives a wait status, not an exit code; a shell ended by a signal is reported as -1.
    if (status)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

// Returns the names of functions the library itself defines in its dynamic table; imported symbols
// are left out, and the flags go straight to nm.
std::set<std::string> DefinedFunctions(const std::string& flags) {
    std::set<std::string> names;
    std::istringstream lines(RunCommand("nm -D --defined-only " + flags + " '" HALVIK_LIBRARY "'"));
    std::string line;
    while (std::getline(lines, line)) {
        // "<address> <type> <name>"
        size_t first = line.find(' ');
        // With a 16-digit address the space is at 16, the type at 17 and the name from 19, hence
        // first + 3. The length check keeps substr within the line.
        if (first == std::string::npos || line.size() < first + 3)
            continue;
        // T is a global function and W a weak one, the usual form of inline functions and template
        // instances that slip out of a library.
        if (line[first + 1] == 'T' || line[first + 1] == 'W')
            names.insert(line.substr(first + 3));
    }
    return names;
}

} // namespace

TEST(HalvikLoad, LoadingOpensImportantErrorLogBesideTheHostProgram) {
    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char pattern[] = "/tmp/halvik-host-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string host = folder + "/Host";
    int status = -1;
    // A copy in a fresh folder ensures that the log found there comes from this run.
    RunCommand("cp '" HALVIK_LOAD_HOST "' '" + host + "'", &status);
    ASSERT_EQ(status, 0);
    // Running from / tells the program's folder apart from the working directory: a log opened
    // relative to the latter would not be found below.
    const std::string output = RunCommand("cd / && '" + host + "' '" HALVIK_LIBRARY "'", &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "init 0 startup 0 uninit 0\n");

    // Binary mode keeps the carriage return that the pattern expects.
    std::ifstream in(folder + "/ImportantError.log", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    // The host has no heartbeat block: its failure is the one line.
    const std::regex line("\\[\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\]:打开/Host共享内存失败\\.\r\n");
    // regex_match has to cover the whole text, so a second line in the log fails the test.
    EXPECT_TRUE(std::regex_match(text, line)) << text;
}

TEST(HalvikLoad, ExportsKeepTheirDecoratedNamesAndNothingElseLeaves) {
    const std::set<std::string> mangled = DefinedFunctions("");
    EXPECT_TRUE(mangled.count("_Z8GSM_Initv"));
    // 24 is the length of the function name, m stands for unsigned long, and S1_ repeats the
    // earlier char*. Changing a parameter type changes this name, and programs linked against the
    // old one no longer find it.
    EXPECT_TRUE(mangled.count("_Z24GSM_SendRequestParamDatamP12_tagUserInfoPcS1_iS1_i"));
    for (const std::string& name : mangled)
        EXPECT_EQ(name.rfind("_Z", 0) == 0 && name.find("GSM_") != std::string::npos, true) << name;

    const std::set<std::string> expected = {
        // Set-up, shut-down and the parameter client.
        "GSM_Init()",
        "GSM_UnInit()",
        "GSM_StartupEx()",
        "GSM_OpenIOParamClient()",
        "GSM_SetIOParamCallBack(unsigned long, void (*)(char*, int, unsigned long), unsigned long)",
        "GSM_SendRequestParamData(unsigned long, _tagUserInfo*, char*, char*, int, char*, int)",
        "GSM_CloseIOParamClient(unsigned long)",
        // The server side, alarms, streams, data requests and the MySQL pool.
        "GSM_Startup(char*, unsigned long, char*, unsigned long)",
        "GSM_StartListen()",
        "GSM_Stop()",
        "GSM_InitMysql(char*, char*, char*, char*, unsigned int, unsigned int)",
        "GSM_UnInitMysql()",
        "GSM_SetMsgCallBack(void (*)(char*, unsigned long), unsigned long)",
        "GSM_SetTranAlarmCallBack(void (*)(tagTranAlarmInfo*, unsigned long), unsigned long)",
        "GSM_SetGSMCallBack(void (*)(tagTranAlarmInfo*, unsigned long), unsigned long)",
        "GSM_SetSendAlarmNoticeCallBack(void (*)(int, DIVOAlarmCompleteInfo*, unsigned long), unsigned long)",
        "GSM_SetClientOnlineCallBack(void (*)(int, _tagUserInfo*, unsigned long), unsigned long)",
        "GSM_SetAlarmServerInfo(_tagUserInfo*, int, int)",
        "GSM_SetFlag(int, int, int, int, char*, char*, char*, char*)",
        "GSM_AddAlarmCompleteInfo(char*, DIVOAlarmCompleteInfo*)",
        "GSM_SendShortMessage(DIVOAlarmCompleteInfo*)",
        "GSM_OpenGetStream()",
        "GSM_SetStreamInfoCallBack(unsigned long, void (*)(char*, int, unsigned long), unsigned long)",
        "GSM_StartVideoStream(unsigned long, char*, int, int, char*, int, int)",
        "GSM_StopVideoStream(unsigned long)",
        "GSM_CloseGetStream(unsigned long)",
        "GSM_RequestDataFromServer(_tagServerDataPara*, char*, unsigned long)",
        // Added: the login decision and the receiver of short messages.
        "GSM_SetClientLoginCheckCallBack(int (*)(_tagUserInfo*, char*, unsigned long), unsigned long)",
        "GSM_SetShortMsgCallBack(void (*)(char*, unsigned long), unsigned long)",
    };
    // Comparing whole sets catches missing and additional exports alike. Demangled names of plain
    // functions carry no return type, so a change there goes unnoticed.
    EXPECT_EQ(DefinedFunctions("-C"), expected);
}
