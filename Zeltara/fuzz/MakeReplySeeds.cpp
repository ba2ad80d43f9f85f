// Writes the seed corpus of the reply fuzzer: replies of every shape the pages read (records,
// flat and structured list lines, keyed records, failures, odd texts), one file each.
#include <cstdio>
#include <string>

namespace {

// Each pair is a file name and that file's content. Names must differ, as a repeated one would
// overwrite the earlier seed. The last two are odd on purpose: "bars" holds an empty value, a
// value with a second bar and no Err, while "cut" stops inside an open element.
const char* const kSeeds[][2] = {
    {"sys", "<Root><Host><GetSys><InDelay>S32,0,255|30</InDelay><ArmVoice>BOL|T</ArmVoice><Err>ERR|00</Err></GetSys></Host></Root>"},
    {"tel", "<Root><Host><GetTel><En>BOL|T</En><Code>NUM,4,4|1234</Code><Total>S32,0,0|2</Total><Offset>S32,0,0|0</Offset>"
            "<Ln>S32,0,0|2</Ln><L0>STR,11|4008001234</L0><L1>STR,11|110</L1><Err>ERR|00</Err></GetTel></Host></Root>"},
    {"defense", "<Root><Host><GetDefense><Total>S32,0,0|4</Total><Ln>S32,0,0|2</Ln><L0><Def>HMA,5|22:00</Def>"
                "<Undef>HMA,5|07:00</Undef></L0><L1><Def>HMA,5|12:30</Def></L1><Err>ERR|00</Err></GetDefense></Host></Root>"},
    {"rfid", "<Root><Host><GetRfid><Ln>S32,0,0|1</Ln><L0><Type>TYP,NONE|1</Type><Code>STR,10|A1</Code>"
             "<Msg>STR,20|c3c5bfa8</Msg></L0><Err>ERR|00</Err></GetRfid></Host></Root>"},
    {"sendby", "<Root><Host><GetSendby><Cid>STR,4|3401</Cid><Tel>BOL|F</Tel><Email>BOL|T</Email><Err>ERR|00</Err>"
               "</GetSendby></Host></Root>"},
    {"failed", "<Root><Host><SetSys><Err>ERR|01</Err></SetSys></Host></Root>"},
    {"bare-err", "<Reply><Host><SetTime><Err>00</Err></SetTime></Host></Reply>"},
    {"bars", "<Root><Host><GetNet><Ip>IPA,16|</Ip><Name>STR,20|a|b</Name><Mac/></GetNet></Host></Root>"},
    {"cut", "<Root><Host><GetGprs><Apn>STR,45|cmnet"},
};

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means a wrong argument count; 1 means a seed could not be opened, and the files
    // written before it stay.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    for (const auto& seed : kSeeds) {
        // The folder must already exist, since fopen creates files but no folders; with "seeds"
        // the first path is seeds/sys.
        const std::string path = std::string(argv[1]) + "/" + seed[0];
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return 1;
        // The closing zero is not written; ReplyFuzzer appends its own.
        std::fputs(seed[1], f);
        std::fclose(f);
    }
    return 0;
}
