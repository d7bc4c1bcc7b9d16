// The ballistic-table tool: its CSV is the sight's own table, and bad arguments are refused.
#include "ballistics/ballistic_adapter.h"
#include "ballistics/ballistic_impact_table.h"
#include "test_emulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exit code of the tool, or -1 if it did not end normally (for example, on a signal), plus
// everything it wrote to each stream.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

std::string slurp(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ToolRun run_tool(const std::string &args)
{
    // The process id keeps test processes that run in parallel from sharing output files. Within
    // one process the same two files are reused by each run and removed afterwards.
    const std::string base = testing::TempDir() + "ballistic-table-" + std::to_string(getpid());
    // The arguments are pasted in unquoted, so the shell splits them into words just as a user's
    // command line would be split.
    const std::string command =
        test_program_shell(BALLISTIC_TABLE_PATH) + " " + args + " >" + base + ".out 2>" + base + ".err";
    const int raw = std::system(command.c_str());
    ToolRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(base + ".out"), slurp(base + ".err")};
    std::remove((base + ".out").c_str());
    std::remove((base + ".err").c_str());
    return r;
}

std::string row_text(double range, const impact_drop_data &d)
{
    char line[128];
    // The same layout the tool uses for a table row: range to one decimal, the three drop values
    // to two.
    std::snprintf(line, sizeof line, "%.1f,%.2f,%.2f,%.2f\n", range, d.y_px, d.drop_cm, d.drop_moa);
    return line;
}

TEST(BallisticTableTool, DefaultProfileCsvIsTheSightsTable)
{
    const ToolRun r = run_tool("");
    ASSERT_EQ(r.status, 0) << r.err;
    // The settings record's default profile, as start-up passes it with the 35 mm lens.
    testing::internal::CaptureStdout();
    // Fills the global `table` and prints the sight's log line to standard output. That output is
    // captured so it can be compared with what the tool writes to standard error.
    ASSERT_EQ(calculate_impact_table_ex(512, true, 0, 280, 0.080, 50, ballistic_lens_vfov_deg(0), 0.050, 101.1, 20, 20.0,
                                        0, 0),
              0);
    const std::string log = testing::internal::GetCapturedStdout();
    std::string expected = "range_m,y_px,drop_cm,drop_moa\n";
    for (int i = 0; i < IMPACT_TABLE_ROWS; ++i) expected += row_text(table[i].range_m, table[i].drop);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, log) << "the sight's log line goes to standard error";
}

TEST(BallisticTableTool, RangesPrintTheBatchResult)
{
    // --bc is given in thousandths, so 240 reaches the batch as 0.240, and G7 is model 1. The
    // distances are printed back as they were written ("0.25", not "0.3").
    const ToolRun r = run_tool("--model G7 --bc 240 --v0 800 --zero 100 --ranges 300,-5,0.25,600");
    ASSERT_EQ(r.status, 0) << r.err;
    const double distances[] = {300, -5, 0.25, 600};
    impact_drop_data d[4];
    uint8_t valid[4];
    // -5 is marked not valid in `valid`, so the tool prints its row with empty value fields, as
    // the expected text shows.
    ASSERT_EQ(calculate_impact_drop_data_realtime_batch(512, true, 1, distances, 4, d, valid, 800, 0.240, 100,
                                                        ballistic_lens_vfov_deg(0), 0.050, 101.1, 20, 20.0, 0, 0),
              0);
    char expected[512];
    std::snprintf(expected, sizeof expected,
                  "range_m,valid,y_px,drop_cm,drop_moa\n300,1,%.2f,%.2f,%.2f\n-5,0,,,\n0.25,1,%.2f,%.2f,%.2f\n"
                  "600,1,%.2f,%.2f,%.2f\n",
                  d[0].y_px, d[0].drop_cm, d[0].drop_moa, d[2].y_px, d[2].drop_cm, d[2].drop_moa, d[3].y_px,
                  d[3].drop_cm, d[3].drop_moa);
    EXPECT_EQ(r.out, expected);
}

TEST(BallisticTableTool, EveryOptionReachesTheComputation)
{
    // The defaults' output at 250 m. Each case below is compared against it, so a false `differs`
    // proves that the option leaves the result unchanged.
    const std::string base = run_tool("--ranges 250").out;
    const struct {
        const char *args;
        bool differs;
    } cases[] = {
        {"--v0 300", true},
        {"--bc 90", true},
        {"--model G7", true},
        {"--zero 60", true},
        {"--sight-height 40", true},
        {"--temp -10", true},
        {"--pressure 900", true},
        {"--humidity 80", true},
        {"--lens 50", true},
        {"--slope 20", true},
        // The coefficient already carries the bullet's mass: the weight cancels out of the drag.
        {"--weight 25.5", false},
        // Without measured air the sight uses 20 C, 101.1 kPa, dry: the defaults' values.
        {"--atmosphere off --temp -10 --pressure 900 --humidity 80", false},
        {"--v0=280 --model=G1", false},
    };
    // The last case repeats the default values in the --name=value form; matching the base shows
    // that form is accepted and that 280 m/s and G1 are the defaults.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun r = run_tool(std::string(c.args) + " --ranges 250");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out != base, c.differs) << r.out;
    }
}

TEST(BallisticTableTool, BadArgumentsExitTwoWithAMessage)
{
    const struct {
        const char *args;
        const char *message;
    } cases[] = {
        {"--v0", "--v0 needs a value"},
        {"--v0 fast", "--v0 must be a whole number from 50 to 1500 m/s, not 'fast'"},
        {"--v0 2000", "--v0 must be a whole number from 50 to 1500 m/s, not '2000'"},
        {"--bc 0.45", "--bc must be a whole number from 1 to 1000 (thousandths), not '0.45'"},
        {"--model G2", "--model must be G1|G7, not 'G2'"},
        {"--zero 5", "--zero must be a whole number from 10 to 500 m"},
        {"--weight 0.5", "--weight must be a number from 1.00 to 50.00 g, not '0.5'"},
        {"--weight nan", "--weight must be a number from 1.00 to 50.00 g, not 'nan'"},
        {"--atmosphere yes", "--atmosphere must be on|off, not 'yes'"},
        {"--pressure 101.1", "--pressure must be a whole number from 860 to 1060 (tenths of kPa)"},
        {"--humidity 101", "--humidity must be a whole number from 0 to 100 %"},
        {"--lens 75", "--lens must be 35|50, not '75'"},
        {"--slope 61", "--slope must be a number from -60 to 60 degrees, not '61'"},
        {"--ranges 100,,200", "--ranges takes distances in metres separated by commas; '' is not one"},
        {"--ranges 100,abc", "'abc' is not one"},
        {"--ranges 1,2,3,4,5", "--ranges takes at most 4 distances, not 5"},
        {"--colour red", "unknown option '--colour'"},
        {"--frob", "unknown option '--frob'"},
        {"--v0 300 --frob", "unknown option '--frob'"},
        {"--v0 300 --zero", "--zero needs a value"},
        {"extra", "unexpected argument 'extra'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun r = run_tool(c.args);
        // Argument errors exit with 2, and stdout stays empty, so nothing of a table is printed
        // before the failure.
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(BallisticTableTool, SolverFailuresExitOne)
{
    // A slow load whose zero lies beyond its flight: no table at all.
    const ToolRun table = run_tool("--v0 50 --zero 500");
    // A solver failure exits with 1, and its message carries the solver's own return code in
    // parentheses.
    EXPECT_EQ(table.status, 1);
    EXPECT_NE(table.err.find("ballistic-table: no table: trajectory did not reach target range (-7)"),
              std::string::npos)
        << table.err;
    EXPECT_EQ(table.out, "");
}

TEST(BallisticTableTool, DistancesThatAreAllSkippedPrintRowsThatAreNotValid)
{
    const ToolRun batch = run_tool("--ranges 0,-1,nan");
    // A batch where no distance is valid still succeeds. Each row echoes its text as given, "nan"
    // included.
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.out, "range_m,valid,y_px,drop_cm,drop_moa\n0,0,,,\n-1,0,,,\nnan,0,,,\n");
}

TEST(BallisticTableTool, ASlowLoadPrintsTheRowsItReaches)
{
    const ToolRun r = run_tool("--v0 50 --zero 10");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("the flight time limit ends the table at "), std::string::npos) << r.err;
    // The header line is not counted. The row count must lie strictly between 1 and 1001: more
    // than one row, yet fewer than a full table.
    const size_t rows = static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n')) - 1;
    EXPECT_GT(rows, 1u);
    EXPECT_LT(rows, 1001u);
}

TEST(BallisticTableTool, HelpListsEveryOption)
{
    for (const char *help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const ToolRun r = run_tool(help);
        // Help is a success and goes only to stdout; each option must be named somewhere in it.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        for (const char *option : {"--v0", "--bc", "--model", "--zero", "--sight-height", "--weight", "--atmosphere",
                                   "--temp", "--pressure", "--humidity", "--lens", "--slope", "--ranges"}) {
            EXPECT_NE(r.out.find(option), std::string::npos) << option;
        }
    }
}

}  // namespace
