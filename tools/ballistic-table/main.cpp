// ballistic-table: prints the impact table of a ballistic profile given in the device's units as
// CSV, or the batch solve of up to four distances, exactly as the sight computes them.
#include "ballistics/ballistic_adapter.h"
#include "ballistics/ballistic_impact_table.h"
#include "ballistics/ballistic_solver.h"
#include "../tool_args.h"

#include <cerrno>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Exit status for any bad_argument raised while parsing, kept apart from the EXIT_FAILURE that
// print_table and print_batch return when the solver fails.
constexpr int EXIT_BAD_ARGUMENTS = 2;
// Passed as the first argument to both solver calls, so the y_px column is in rows of this sensor
// height.
constexpr int SENSOR_ROWS = 512;

constexpr const char USAGE[] =
    "usage: ballistic-table [options]\n"
    "Prints the sight's impact table (0 to 500 m every 0.5 m) as CSV: range_m,y_px,drop_cm,drop_moa.\n"
    "With --ranges it prints the direct solve of up to four distances instead:\n"
    "range_m,valid,y_px,drop_cm,drop_moa (valid 0: the sight skips that distance).\n"
    "Options, in the device's units (defaults: the sight's default ballistic profile):\n"
    "  --v0 M_S              muzzle velocity, m/s, 50..1500 (280)\n"
    "  --bc N                ballistic coefficient in thousandths as stored, 1..1000 (80 = 0.080)\n"
    "  --model G1|G7         drag model (G1)\n"
    "  --zero M              zero distance, m, 10..500 (50)\n"
    "  --sight-height MM     sight height above the bore, mm, 0..300 (50)\n"
    "  --weight G            bullet weight, g, 1.00..50.00 (20.00)\n"
    "  --atmosphere on|off   measured air from the three values below, or 20 C, 101.1 kPa, dry (on)\n"
    "  --temp C              temperature, degrees Celsius, -30..50 (20)\n"
    "  --pressure N          pressure in tenths of kPa as stored, 860..1060 (1011 = 101.1 kPa)\n"
    "  --humidity PCT        relative humidity, %, 0..100 (0)\n"
    "  --lens 35|50          lens, for the rows on the 512-row sensor (35)\n"
    "  --slope DEG           shot angle, degrees, -60..60, positive uphill (0)\n"
    "  --ranges D1,D2,...    one to four distances, m\n"
    "  --help                this text\n"
    "Exit status: 0 done, 1 the solver failed (message on standard error), 2 bad arguments.\n"
    "The sight's own log line goes to standard error.\n";

// The settings record's default ballistic profile.
struct options {
    // Whole metres per second; turned into a double only at the solver call.
    long v0 = 280;
    // Thousandths as the settings store keeps them: both printers divide by 1000.0, so the default
    // 80 reaches the solver as 0.080.
    long bc = 80;
    // 0 selects G1 and 1 selects G7, as --model maps them.
    int model = 0;
    long zero = 50;
    // Millimetres; divided by 1000.0 at the call, so 50 reaches the solver as 0.05.
    long sight_height_mm = 50;
    double weight_g = 20.0;
    // Forwarded as is; with false the three air values below are still passed but, per the usage,
    // the standard air is used.
    bool atmosphere = true;
    long temp_c = 20;
    // Tenths of a kPa; divided by 10.0 at the call, so 1011 becomes 101.1.
    long pressure = 1011;
    long humidity = 0;
    // 0 for the 35 mm lens, 1 for the 50 mm lens; ballistic_lens_vfov_deg turns it into a field of
    // view.
    int lens = 0;
    double slope_deg = 0.0;
    // Each distance exactly as typed, kept index for index with ranges so the batch output echoes
    // the user's text.
    std::vector<std::string> range_texts;
    // A non-empty list switches main to the batch solve.
    std::vector<double> ranges;
};

// The whole text must be one number: "5m" fails at the 'm', a trailing space fails, and an
// overflow or underflow such as "1e-400" fails on ERANGE; strtod still accepts "inf" and "nan".
std::optional<double> parse_number(const std::string &text)
{
    // Checked first because strtod on "" stops at the terminator and would otherwise yield an
    // accepted 0.
    if (text.empty()) return std::nullopt;
    // strtod sets ERANGE only on failure and never clears it, so a stale errno would reject a good
    // number.
    errno = 0;
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || errno == ERANGE) return std::nullopt;
    return v;
}

// The range text is only for the message; lo and hi alone are checked, both inclusive.
double decimal_in(const std::string &name, const std::string &text, double lo, double hi, const char *range)
{
    const std::optional<double> v = parse_number(text);
    // The isfinite test is what stops "nan": NaN compares false against both bounds and would
    // otherwise pass.
    if (!v || !std::isfinite(*v) || *v < lo || *v > hi) {
        throw bad_argument{name + " must be a number from " + range + ", not '" + text + "'"};
    }
    return *v;
}

// Matching is exact and case-sensitive, so "g7" fails; the message joins the choices with '|',
// giving "G1|G7".
std::string one_of(const std::string &name, const std::string &text, std::initializer_list<const char *> choices)
{
    std::string list;
    for (const char *c : choices) {
        if (text == c) return text;
        list += list.empty() ? c : std::string("|") + c;
    }
    throw bad_argument{name + " must be " + list + ", not '" + text + "'"};
}

// An empty item, as in "100,,200" or a trailing comma, fails because parse_number rejects empty
// text; negative, zero, "inf" and "nan" pass here and are left to the solver.
void parse_ranges(const std::string &text, options &o)
{
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // Every item but the last takes comma - start characters; npos takes the rest of the text.
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::optional<double> v = parse_number(item);
        if (!v) throw bad_argument{"--ranges takes distances in metres separated by commas; '" + item + "' is not one"};
        o.range_texts.push_back(item);
        o.ranges.push_back(*v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Counted after every item has parsed, so a bad item is reported before too many; a repeated
    // --ranges appends to the same lists, so the limit covers all of them together.
    if (o.ranges.size() > static_cast<size_t>(BALLISTIC_BATCH_MAX)) {
        throw bad_argument{"--ranges takes at most " + std::to_string(BALLISTIC_BATCH_MAX) + " distances, not " +
                           std::to_string(o.ranges.size())};
    }
}

// Returns false when help was asked for.
bool parse(int argc, char **argv, options &o)
{
    // Options are handled in order, so an error in an earlier option is reported even when --help
    // follows it.
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool has_value = false;
        // Only "--" options split at '=': "--v0=300" gives name "--v0" and value "300", and
        // "--v0=" counts as a given, empty value.
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            has_value = true;
        }
        if (name == "--help" || name == "-h") return false;
        // Besides "-h", handled above, anything not starting with "--" is refused, such as "300"
        // or "-x".
        if (name.rfind("--", 0) != 0) throw bad_argument{"unexpected argument '" + name + "'"};
        // A missing value is reported for a known option only: an unknown one is named as such.
        if (!has_value && i + 1 < argc) {
            // Taken even when it looks like an option: "--v0 --bc" makes "--bc" the v0 value,
            // reported as not a number.
            value = argv[++i];
            has_value = true;
        }
        // The missing-value error waits until a branch asks for the value, which the
        // unknown-option branch never does.
        const auto given = [&]() -> const std::string & {
            if (!has_value) throw bad_argument{name + " needs a value"};
            return value;
        };
        if (name == "--v0") {
            o.v0 = whole_in(name, given(), 50, 1500, " m/s");
        } else if (name == "--bc") {
            o.bc = whole_in(name, given(), 1, 1000, " (thousandths)");
        } else if (name == "--model") {
            o.model = one_of(name, given(), {"G1", "G7"}) == "G7" ? 1 : 0;
        } else if (name == "--zero") {
            o.zero = whole_in(name, given(), 10, 500, " m");
        } else if (name == "--sight-height") {
            o.sight_height_mm = whole_in(name, given(), 0, 300, " mm");
        } else if (name == "--weight") {
            // The sight keeps the weight in hundredths of a gram.
            o.weight_g = std::round(decimal_in(name, given(), 1.0, 50.0, "1.00 to 50.00 g") * 100.0) / 100.0;
        } else if (name == "--atmosphere") {
            o.atmosphere = one_of(name, given(), {"on", "off"}) == "on";
        } else if (name == "--temp") {
            o.temp_c = whole_in(name, given(), -30, 50, " degC");
        } else if (name == "--pressure") {
            o.pressure = whole_in(name, given(), 860, 1060, " (tenths of kPa)");
        } else if (name == "--humidity") {
            o.humidity = whole_in(name, given(), 0, 100, " %");
        } else if (name == "--lens") {
            o.lens = one_of(name, given(), {"35", "50"}) == "50" ? 1 : 0;
        } else if (name == "--slope") {
            // Kept as typed, unlike the weight, which is rounded to hundredths.
            o.slope_deg = decimal_in(name, given(), -60.0, 60.0, "-60 to 60 degrees");
        } else if (name == "--ranges") {
            // Both range lists grow here; print_batch relies on them having equal length.
            parse_ranges(given(), o);
        } else {
            throw bad_argument{"unknown option '" + name + "'"};
        }
    }
    return true;
}

int print_table(const options &o)
{
    // Every argument is positional and most are doubles, so a swapped pair still compiles; the
    // order must follow calculate_impact_table_ex.
    const int status = calculate_impact_table_ex(SENSOR_ROWS, o.atmosphere, o.model, double(o.v0), o.bc / 1000.0,
                                                 double(o.zero), ballistic_lens_vfov_deg(o.lens),
                                                 o.sight_height_mm / 1000.0, o.pressure / 10.0, double(o.temp_c),
                                                 o.weight_g, double(o.humidity), o.slope_deg);
    if (status != CEBC_OK) {
        std::fprintf(stderr, "ballistic-table: no table: %s (%d)\n", cebc_strerror(status), status);
        return EXIT_FAILURE;
    }
    // Only the rows this solve made valid are printed, which can be fewer than IMPACT_TABLE_ROWS.
    const int count = ballistic_impact_table_valid_count();
    std::printf("range_m,y_px,drop_cm,drop_moa\n");
    for (int i = 0; i < count; ++i) {
        const impact_table_row &row = table[i];
        std::printf("%.1f,%.2f,%.2f,%.2f\n", row.range_m, row.drop.y_px, row.drop.drop_cm, row.drop.drop_moa);
    }
    // The shortened table is reported on standard error, naming the range of the last printed row,
    // so standard output stays CSV.
    if (count < IMPACT_TABLE_ROWS) {
        std::fprintf(stderr, "ballistic-table: the flight time limit ends the table at %.1f m\n", table[count - 1].range_m);
    }
    return EXIT_SUCCESS;
}

int print_batch(const options &o)
{
    // Sized for the largest batch and zero-filled, so a flag the solver does not set reads as not
    // valid.
    impact_drop_data results[BALLISTIC_BATCH_MAX] = {};
    uint8_t valid[BALLISTIC_BATCH_MAX] = {};
    // At most BALLISTIC_BATCH_MAX, as parse_ranges ensures.
    const int count = static_cast<int>(o.ranges.size());
    const int status = calculate_impact_drop_data_realtime_batch(
        SENSOR_ROWS, o.atmosphere, o.model, o.ranges.data(), count, results, valid, double(o.v0), o.bc / 1000.0,
        double(o.zero), ballistic_lens_vfov_deg(o.lens), o.sight_height_mm / 1000.0, o.pressure / 10.0,
        double(o.temp_c), o.weight_g, double(o.humidity), o.slope_deg);
    // With no distance left to solve (all negative, zero or not finite) the batch answers with a
    // range error; every row is then simply not valid.
    const bool none_to_solve = status == CEBC_ERR_RANGE && std::none_of(valid, valid + count, [](uint8_t v) { return v != 0; });
    if (status != CEBC_OK && !none_to_solve) {
        std::fprintf(stderr, "ballistic-table: no result: %s (%d)\n", cebc_strerror(status), status);
        return EXIT_FAILURE;
    }
    std::printf("range_m,valid,y_px,drop_cm,drop_moa\n");
    // Rows follow the order typed, and the first column is the typed text, so "100.0" stays
    // "100.0".
    for (int k = 0; k < count; ++k) {
        if (valid[k] != 0) {
            std::printf("%s,1,%.2f,%.2f,%.2f\n", o.range_texts[k].c_str(), results[k].y_px, results[k].drop_cm,
                        results[k].drop_moa);
        } else {
            // Empty fields keep all five columns on every line.
            std::printf("%s,0,,,\n", o.range_texts[k].c_str());
        }
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char **argv)
{
    options o;
    try {
        // Help prints on standard output and succeeds without looking at the remaining arguments.
        if (!parse(argc, argv, o)) {
            std::fputs(USAGE, stdout);
            return EXIT_SUCCESS;
        }
    } catch (const bad_argument &e) {
        // Only bad_argument is caught; any other exception leaves main uncaught.
        std::fprintf(stderr, "ballistic-table: %s\n(ballistic-table --help lists the options)\n", e.message.c_str());
        return EXIT_BAD_ARGUMENTS;
    }
    // Keep standard output pure CSV: the sight's log line goes with the messages.
    ballistic_adapter_set_log(stderr);
    // The mode depends only on whether --ranges was given.
    return o.ranges.empty() ? print_table(o) : print_batch(o);
}
