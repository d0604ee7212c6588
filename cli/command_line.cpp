#include "cli/command_line.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <span>
#include <variant>

#include "cli/usage_error.hpp"
#include "console/word_wrap.hpp"
#include "engine/request_options.hpp"
#include "engine/study_options.hpp"

namespace rectifier::cli {

namespace {

constexpr const char* examples = R"(Examples:
  rectifier design -c bridge -U 12 -I 1 -k SHL -p 5 -l 0,0.5,1.5
      one design and three points of its load characteristic, as text
  rectifier design -c 1,2,3,4 -k SHL,PL -U 5:25:5 -I 1 -p 5 -o csv > sweep.csv
      40 designs, every circuit and two cores at five voltages, as CSV
  rectifier check -c bridge --winding-voltage 12 -k SHL -C 4700 -I 1
      what a 12 V winding and 4700 uF deliver at 1 A

Exit status: 0 when every design was computed, 1 when one has no cut-off angle
or met an arithmetic fault (its error is in the output), 2 for a usage error.)";

// The help fits an 80-column terminal: the option names and value types take the
// first columns, each description is broken into lines of the columns left.
constexpr std::size_t helpWidth = 80;
constexpr std::size_t nameColumns = 26;
constexpr std::size_t subcommandIndent = 2;  // the subcommand's own lines
// 80 - 2 - 26 = 52 columns. nameColumns is also given to the formatter, so the two places must
// keep using the same constant or the descriptions overrun the terminal.
constexpr std::size_t designDescriptionWidth = helpWidth - subcommandIndent - nameColumns;

// The words of `text` in lines of at most `width` columns.
std::string wrapped(std::string_view text, std::size_t width) { return wrapAtSpaces(text, width, "\n"); }

// The help with one blank line at most between its parts.
std::string withSingleBlankLines(std::string help) {
    // Drops one newline a pass and searches again from the start, so a run of four newlines takes
    // two passes to come down to two. Each pass shortens the text, which ends the loop.
    for (std::size_t at; (at = help.find("\n\n\n")) != std::string::npos;) help.erase(at, 1);
    return help;
}

// A one-value option given more than once, or given an empty value, would otherwise
// drop a value silently: a script's second setting, or an unset variable
// (--plot "$OUT") taken for the option not given.
void refuseUnclearValues(const CLI::App& command) {
    for (const CLI::Option* option : command.get_options()) {
        // A maximum of 1 singles out the one-value options: lists may be repeated and flags expect
        // 0. Skipping a count of 0 also guarantees that results() has a first element below.
        if (option->get_expected_max() != 1 || option->count() == 0) continue;
        const std::string name = option->get_name();
        if (option->count() > 1) throw UsageError(name + " given more than once: it takes one value", true);
        if (option->results().front().empty()) throw UsageError(name + " : empty value");
    }
}

// The texts of the list options as the parser takes them, one list an option of the
// table, until they are handed to the request.
using ListTexts = std::vector<std::vector<std::string>>;

// "-c,--circuit", or "--diode-drop" for an option with no short name.
std::string optionNames(const engine::RequestOption& option) {
    const std::string longName = "--" + std::string(option.name);
    return option.shortName.empty() ? longName : "-" + std::string(option.shortName) + "," + longName;
}

// Each option of the table on the command that takes it: a list option given more than
// once joins its lists; a one-value option is checked by refuseUnclearValues for how it
// was given. The commands share `lists`: only one of them is given.
void addDesignOptions(CLI::App& design, engine::Command command, engine::RequestInput& options, ListTexts& lists,
                      bool latinCoreNames) {
    const std::span<const engine::RequestOption> table = engine::requestOptions();
    lists.resize(table.size());
    for (std::size_t k = 0; k < table.size(); ++k) {
        const engine::RequestOption& option = table[k];
        if (!option.takenBy(command)) continue;
        const std::string names = optionNames(option);
        const std::string description =
            wrapped(command == engine::ToleranceCommand ? engine::studyOptionDescription(option, latinCoreNames)
                                                        : engine::optionDescription(option, latinCoreNames),
                    designDescriptionWidth);
        if (option.isList()) {
            design.add_option(names, lists[k], description)
                ->allow_extra_args(false)
                ->type_name(std::string(option.valueName));
        } else if (option.isFlag()) {
            design.add_flag(names, options.*std::get<bool engine::RequestInput::*>(option.field), description);
        } else {
            design.add_option(names, options.*std::get<std::string engine::RequestInput::*>(option.field), description)
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                ->type_name(std::string(option.valueName));
        }
    }
}

// Each option of a study's own: a list given more than once joins its words, a one-value
// option keeps the last.
void addStudyOptions(CLI::App& tolerance, engine::StudyInput& study) {
    for (const engine::StudyOption& option : engine::studyOptions()) {
        const std::string names = "--" + std::string(option.name);
        const std::string description = wrapped(option.description, designDescriptionWidth);
        if (option.words != nullptr) {
            tolerance.add_option(names, study.*option.words, description)
                ->allow_extra_args(false)
                ->type_name(std::string(option.valueName));
        } else {
            tolerance.add_option(names, study.*option.text, description)
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                ->type_name(std::string(option.valueName));
        }
    }
}

// The list options' texts handed to the request, each a text of the list syntax.
void takeListTexts(engine::RequestInput& options, ListTexts& lists) {
    const std::span<const engine::RequestOption> table = engine::requestOptions();
    for (std::size_t k = 0; k < table.size(); ++k) {
        if (!table[k].isList()) continue;
        engine::GivenValues& values = options.*std::get<engine::GivenValues engine::RequestInput::*>(table[k].field);
        for (std::string& text : lists[k]) values.emplace_back(std::move(text));
    }
}

// The first argument that no option took, named as an unknown option or a stray one.
void refuseExtras(const std::vector<std::string>& extras) {
    if (extras.empty()) return;
    const std::string& extra = extras.front();
    // A lone "-" counts as a stray argument, since an option needs at least one character after
    // the dash; "-5" is named as an unknown option.
    const bool option = extra.size() > 1 && extra[0] == '-';
    throw UsageError((option ? "unknown option '" : "unexpected argument '") + extra + "'", true);
}

// The option an argument mismatch is about: its message starts with the option's name.
std::string optionOf(const CLI::ArgumentMismatch& error) {
    const std::string message = error.what();
    // A message without a colon is returned whole, because substr accepts npos as its length.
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
    return message.substr(lead.size(), equals - lead.size()) + " " + message.substr(equals + 3) + ": takes no value";
}

// The commands beside design, which fill the same request; only one of them is given.
struct OtherCommands {
    CLI::App* tolerance = nullptr;
    CLI::App* check = nullptr;
};

// The whole command line defined on `app`: its own options, and the design command
// (returned) with its options, which fill `options` and `lists`, and the others.
CLI::App* defineCommandLine(CLI::App& app, bool& version, engine::RequestInput& options, ListTexts& lists,
                            bool latinCoreNames, engine::StudyInput& study, OtherCommands& others) {
    app.name("rectifier");
    app.description(
        wrapped("Design calculator for a transformer-fed rectifier with a capacitor-input filter. "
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
    addDesignOptions(*design, engine::DesignCommand, options, lists, latinCoreNames);
    CLI::App* const check = app.add_subcommand(
        "check", wrapped("check given parts: the rectified voltage and the ripple that a winding (its open-circuit "
                         "voltage and resistance, or its catalogue data) and a filter capacitance give at the load "
                         "current, with the same figures as a design; lists as for design",
                         helpWidth - subcommandIndent));
    check->allow_extras();
    addDesignOptions(*check, engine::CheckCommand, options, lists, latinCoreNames);
    others.check = check;
    CLI::App* const tolerance = app.add_subcommand(
        "tolerance",
        wrapped("the worst corner of each figure of one design over the tolerances of its mains, capacitor, "
                "winding resistance, diode drop, load and frequency, and with --samples a Monte Carlo study "
                "of them: percentiles, yields against the limits and the worst sample",
                helpWidth - subcommandIndent));
    tolerance->allow_extras();
    addDesignOptions(*tolerance, engine::ToleranceCommand, options, lists, latinCoreNames);
    addStudyOptions(*tolerance, study);
    others.tolerance = tolerance;
    return design;
}

}  // namespace

std::vector<std::string> commandLineOptionNames() {
    CLI::App app;
    bool version = false;
    engine::RequestInput options;
    ListTexts lists;
    engine::StudyInput study;
    OtherCommands others;
    const CLI::App* design = defineCommandLine(app, version, options, lists, false, study, others);
    std::vector<std::string> names;
    for (const CLI::App* command :
         {static_cast<const CLI::App*>(&app), design, static_cast<const CLI::App*>(others.check),
          static_cast<const CLI::App*>(others.tolerance)}) {
        for (const CLI::Option* option : command->get_options()) {
            std::string optionNames = option->get_name(false, true);
            if (std::find(names.begin(), names.end(), optionNames) == names.end()) names.push_back(optionNames);
        }
    }
    return names;
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments, bool latinCoreNames) {
    CommandLine commandLine;
    CLI::App app;
    bool version = false;
    ListTexts lists;
    OtherCommands others;
    CLI::App* design =
        defineCommandLine(app, version, commandLine.design, lists, latinCoreNames, commandLine.study, others);
    CLI::App* const tolerance = others.tolerance;

    // CLI11's parse of a vector takes the arguments last first: it pops each from the back.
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
    refuseExtras(tolerance->remaining());
    refuseExtras(others.check->remaining());
    if (tolerance->parsed()) {
        refuseUnclearValues(*tolerance);
        takeListTexts(commandLine.design, lists);
        commandLine.action = CommandLine::Action::Tolerance;
        return commandLine;
    }
    const bool check = others.check->parsed();
    if (!design->parsed() && !check) throw UsageError("no command given", true);
    refuseUnclearValues(check ? *others.check : *design);
    takeListTexts(commandLine.design, lists);
    commandLine.design.check = check;
    commandLine.action = CommandLine::Action::Design;
    return commandLine;
}

}  // namespace rectifier::cli
