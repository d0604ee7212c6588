#include "cli/command_line.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "cli/usage_error.hpp"
#include "console/word_wrap.hpp"

namespace rectifier::cli {

namespace {

constexpr const char* examples = R"(Examples:
  rectifier design -c bridge -U 12 -I 1 -k SHL -p 5 -l 0,0.5,1.5
      one design and three points of its load characteristic, as text
  rectifier design -c 1,2,3,4 -k SHL,PL -U 5:25:5 -I 1 -p 5 -o csv > sweep.csv
      40 designs, every circuit and two cores at five voltages, as CSV

Exit status: 0 when every design was computed, 1 when one has no cut-off angle
or met an arithmetic fault (its error is in the output), 2 for a usage error.)";

// The help fits an 80-column terminal: the option names and value types take the
// first columns, each description is broken into lines of the columns left.
constexpr std::size_t helpWidth = 80;
constexpr std::size_t nameColumns = 26;
constexpr std::size_t subcommandIndent = 2;  // the subcommand's own lines
constexpr std::size_t designDescriptionWidth = helpWidth - subcommandIndent - nameColumns;

// The words of `text` in lines of at most `width` columns.
std::string wrapped(std::string_view text, std::size_t width) { return wrapAtSpaces(text, width, "\n"); }

// The help with one blank line at most between its parts.
std::string withSingleBlankLines(std::string help) {
    for (std::size_t at; (at = help.find("\n\n\n")) != std::string::npos;) help.erase(at, 1);
    return help;
}

// A list option: given more than once, its lists are joined.
void addListOption(CLI::App& command, const std::string& names, std::vector<std::string>& texts,
                   const std::string& description) {
    command.add_option(names, texts, wrapped(description, designDescriptionWidth))
        ->allow_extra_args(false)
        ->type_name("LIST");
}

// A one-value option; refuseUnclearValues checks how it was given.
void addValueOption(CLI::App& command, const std::string& names, std::string& text,
                    const std::string& description, const char* typeName) {
    command.add_option(names, text, wrapped(description, designDescriptionWidth))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->type_name(typeName);
}

// A one-value option given more than once, or given an empty value, would otherwise
// drop a value silently: a script's second setting, or an unset variable
// (--plot "$OUT") taken for the option not given.
void refuseUnclearValues(const CLI::App& command) {
    for (const CLI::Option* option : command.get_options()) {
        if (option->get_expected_max() != 1 || option->count() == 0) continue;
        const std::string name = option->get_name();
        if (option->count() > 1) throw UsageError(name + " given more than once: it takes one value", true);
        if (option->results().front().empty()) throw UsageError(name + " : empty value");
    }
}

void addDesignOptions(CLI::App& design, engine::RequestInput& options, bool latinCoreNames) {
    addListOption(design, "-c,--circuit", options.circuits,
                  "circuit: half-wave, centre-tap, bridge, doubler, or the menu codes 1 to 4");
    addListOption(design, "-U,--voltage", options.voltages, "rectified voltage U0, V (greater than 0)");
    addListOption(design, "-I,--current", options.currents, "rated load current I0, A (greater than 0)");
    addListOption(design, "-p,--ripple", options.ripples,
                  "permitted ripple p, % (at least 1): the output may ripple by 2 p/100 U0 peak to peak "
                  "(1.2 V for 12 V at 5 %)");
    addListOption(design, "-k,--core", options.cores,
                  std::string(latinCoreNames ? "core type: SHL, OL, PL" : "core type: ШЛ, ОЛ, ПЛ (or SHL, OL, PL)") +
                      ", strip-wound cores of shell, toroidal or U shape; the first two give the same figures");
    addListOption(design, "-l,--load", options.loads,
                  "load currents of the characteristic, A: 0, or 0.1 to 1.5 times I0 (default none)");
    addListOption(design, "-f,--frequency", options.frequencies, "supply frequency, Hz (1 to 1000000, default 50)");
    addListOption(design, "--diode-drop", options.diodeDrops, "diode forward voltage, V (0.05 to 5, default 0.7)");
    addListOption(design, "--flux-density", options.fluxDensities, "core flux density, T (0.05 to 5, default 1.4)");
    addListOption(design, "--mains-tolerance", options.mainsTolerances,
                  "mains variation either side of nominal that the ratings allow for, % (0 to 50, default 10)");
    addValueOption(design, "-o,--format", options.format, "output: text, csv or json (default text)", "FORMAT");
    addValueOption(design, "--digits", options.digits,
                   "significant digits of the text's figures, 1 to 9 (default 4; csv and json keep every digit)", "N");
    addValueOption(design, "--plot", options.plotFile,
                   "draw the load characteristic of every design, U against I, as an SVG picture "
                   "(at the --load currents, else at 0 and 0.1 to 1.5 times I0)", "FILE.svg");
    addValueOption(design, "--plot-axis", options.plotAxis,
                   "the picture's current axis: absolute, I in A (default), or relative, I / I0, which sets "
                   "designs of different rated currents side by side", "AXIS");
    addValueOption(design, "--spice", options.spiceFile,
                   "write a SPICE netlist of each design (several designs: FILE-1.cir, FILE-2.cir, ...)",
                   "FILE.cir");
    design.add_flag("--simulate", options.simulate,
                    wrapped("run each design's netlist in ngspice and show the simulated figures beside the computed",
                            designDescriptionWidth));
    design.add_flag("--refine", options.refine,
                    wrapped("simulate, and find the winding voltage that gives U0 and the smallest capacitance "
                            "that keeps the ripple, shown beside the method's",
                            designDescriptionWidth));
    addValueOption(design, "-j,--jobs", options.jobs,
                   "simulations run at once, each in a process of its own, 1 to 256 (default: one per processor)",
                   "N");
}

// The first argument that no option took, named as an unknown option or a stray one.
void refuseExtras(const std::vector<std::string>& extras) {
    if (extras.empty()) return;
    const std::string& extra = extras.front();
    const bool option = extra.size() > 1 && extra[0] == '-';
    throw UsageError((option ? "unknown option '" : "unexpected argument '") + extra + "'", true);
}

// The option an argument mismatch is about: its message starts with the option's name.
std::string optionOf(const CLI::ArgumentMismatch& error) {
    const std::string message = error.what();
    return message.substr(0, message.find(':'));
}

// A flag given a value that is not true or false (--simulate=abc), named with the
// value as the other refusals are; the parser's message is "Could not convert:
// --simulate = abc".
std::string flagValueRefusal(const CLI::ConversionError& error) {
    const std::string message = error.what();
    const std::string lead = "Could not convert: ";
    const std::size_t equals = message.find(" = ");
    if (!message.starts_with(lead) || equals == std::string::npos) return message;
    return message.substr(lead.size(), equals - lead.size()) + " " + message.substr(equals + 3) +
           ": takes no value";
}

// The whole command line defined on `app`: its own options, and the design command
// (returned) with its options, which fill `options`.
CLI::App* defineCommandLine(CLI::App& app, bool& version, engine::RequestInput& options, bool latinCoreNames) {
    app.name("rectifier");
    app.description(wrapped("Design calculator for a transformer-fed rectifier with a capacitor-input filter. "
                            "Without arguments it runs the interactive dialogue.",
                            helpWidth));
    app.get_formatter()->column_width(nameColumns);
    app.allow_extras();
    app.footer(examples);
    app.set_help_flag("-h,--help", "show this help, and end");
    app.add_flag("--version", version, "show the name and version, and end");
    CLI::App* design = app.add_subcommand(
        "design", wrapped("compute designs: every combination of the values listed (LIST: values and ranges "
                          "START:STOP:STEP separated by commas), in the order circuit, core, voltage, current, "
                          "ripple, frequency, diode drop, flux density, mains tolerance",
                          helpWidth - subcommandIndent));
    design->allow_extras();
    addDesignOptions(*design, options, latinCoreNames);
    return design;
}

}  // namespace

std::vector<std::string> commandLineOptionNames() {
    CLI::App app;
    bool version = false;
    engine::RequestInput options;
    const CLI::App* design = defineCommandLine(app, version, options, false);
    std::vector<std::string> names;
    for (const CLI::App* command : {static_cast<const CLI::App*>(&app), design}) {
        for (const CLI::Option* option : command->get_options()) {
            std::string optionNames = option->get_name(false, true);
            if (std::find(names.begin(), names.end(), optionNames) == names.end()) names.push_back(optionNames);
        }
    }
    return names;
}

std::vector<DesignOptionDefinition> designOptionDefinitions() {
    CLI::App app;
    bool version = false;
    engine::RequestInput options;
    const CLI::App* design = defineCommandLine(app, version, options, false);
    std::vector<DesignOptionDefinition> definitions;
    for (const CLI::Option* option : design->get_options()) {
        if (option->get_lnames().empty() || option->get_lnames().front() == "help") continue;
        const bool flag = option->get_expected_max() == 0;  // a flag expects no value
        definitions.push_back({.name = option->get_lnames().front(),
                               .takesValue = !flag,
                               .takesList = !flag && option->get_expected_max() != 1,
                               .description = option->get_description()});
    }
    return definitions;
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments, bool latinCoreNames) {
    CommandLine commandLine;
    CLI::App app;
    bool version = false;
    CLI::App* design = defineCommandLine(app, version, commandLine.design, latinCoreNames);

    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        commandLine.text = withSingleBlankLines(app.help("", CLI::AppFormatMode::All));
        return commandLine;
    } catch (const CLI::ArgumentMismatch& error) {
        throw UsageError(optionOf(error) + " needs a value", true);
    } catch (const CLI::ConversionError& error) {
        throw UsageError(flagValueRefusal(error));
    } catch (const CLI::ParseError& error) {
        throw UsageError(error.what(), true);
    }
    if (version) {
        if (arguments.size() > 1) throw UsageError("--version takes no other argument", true);
        commandLine.action = CommandLine::Action::ShowVersion;
        commandLine.text = "rectifier " RECTIFIER_VERSION "\n";
        return commandLine;
    }
    refuseExtras(app.remaining());
    refuseExtras(design->remaining());
    if (!design->parsed()) throw UsageError("no command given", true);
    refuseUnclearValues(*design);
    commandLine.action = CommandLine::Action::Design;
    return commandLine;
}

}  // namespace rectifier::cli
