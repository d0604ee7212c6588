// A tolerance study as CSV (RFC 4180, as the designs' CSV: CR LF line ends, no field
// that needs quotes): one header, then a row for each figure's worst corner
// ("corner"), each figure's Monte Carlo statistics with its worst sample
// ("monte_carlo"), each limit's yield ("limit") and the samples that failed
// ("failures"); the cells a kind of row has not are empty.

#include <array>
#include <string>

#include "engine/shortest_number.hpp"
#include "engine/study_figure_rows.hpp"
#include "engine/study_record.hpp"
#include "engine/study_writers.hpp"

namespace rectifier::engine {

namespace {

using study::parameterCount;

enum Column {
    Record,
    FigureKey,
    Unit,
    WorstEnd,
    Nominal,
    Value,
    FirstParameter,
    Count = FirstParameter + parameterCount,
    Minimum,
    Maximum,
    Mean,
    StandardDeviation,
    FirstPercentile,
    SampleIndex = FirstPercentile + study::percentileLevels.size(),
    LimitText,
    Within,
    Yield,
    ColumnCount
};

using Row = std::array<std::string, ColumnCount>;

std::string header() {
    Row row;
    row[Record] = "record";
    row[FigureKey] = "figure";
    row[Unit] = "unit";
    row[WorstEnd] = "worst";
    row[Nominal] = "nominal";
    row[Value] = "value";
    for (std::size_t k = 0; k < parameterCount; ++k) row[FirstParameter + k] = study::parameterKeys[k];
    row[Count] = "count";
    row[Minimum] = "min";
    row[Maximum] = "max";
    row[Mean] = "mean";
    row[StandardDeviation] = "standard_deviation";
    for (std::size_t p = 0; p < study::percentileLevels.size(); ++p) {
        row[FirstPercentile + p] = "p" + std::to_string(study::percentileLevels[p]);
    }
    row[SampleIndex] = "sample";
    row[LimitText] = "limit";
    row[Within] = "within";
    row[Yield] = "yield";
    std::string text;
    for (std::size_t c = 0; c < row.size(); ++c) text += (c > 0 ? "," : "") + row[c];
    return text + "\r\n";
}

std::string line(const Row& row) {
    std::string text;
    for (std::size_t c = 0; c < row.size(); ++c) text += (c > 0 ? "," : "") + row[c];
    return text + "\r\n";
}

Row figureRow(const char* record, std::size_t f) {
    Row row;
    row[Record] = record;
    row[FigureKey] = studyFigureKey(static_cast<study::Figure>(f));
    row[Unit] = studyFigureUnit(static_cast<study::Figure>(f));
    row[WorstEnd] = study::figureWorst[f] == study::Worst::Highest ? "highest" : "lowest";
    return row;
}

void setParameters(Row& row, const study::Deviation& deviation) {
    for (std::size_t k = 0; k < parameterCount; ++k) row[FirstParameter + k] = shortestText(deviation[k]);
}

void appendMonteCarlo(std::string& text, const StudyResult& result) {
    const study::PartialStatistics& statistics = *result.monteCarlo;
    for (const study::Figure figure : result.figures) {
        const std::size_t f = study::indexOf(figure);
        Row row = figureRow("monte_carlo", f);
        const study::FigureSummary s = study::summaryOf(statistics.figures[f]);
        row[Count] = std::to_string(s.count);
        if (s.worst) {
            row[Value] = shortestText(s.worst->value);
            setParameters(row, s.worst->sample.deviation);
            row[SampleIndex] = std::to_string(s.worst->sample.index);
            row[Minimum] = shortestText(s.minimum);
            row[Maximum] = shortestText(s.maximum);
            row[Mean] = shortestText(s.mean);
            row[StandardDeviation] = shortestText(s.standardDeviation);
            for (std::size_t p = 0; p < s.percentiles.size(); ++p)
                row[FirstPercentile + p] = shortestText(s.percentiles[p]);
        }
        text += line(row);
    }
    Row failures;
    failures[Record] = "failures";
    failures[Count] = std::to_string(statistics.failures);
    if (statistics.firstFailure) {
        setParameters(failures, statistics.firstFailure->deviation);
        failures[SampleIndex] = std::to_string(statistics.firstFailure->index);
    }
    text += line(failures);
    for (std::size_t l = 0; l < result.limits.size(); ++l) {
        Row row;
        row[Record] = "limit";
        row[FigureKey] = studyFigureKey(result.limits[l].figure);
        row[LimitText] = limitText(result.limits[l]);
        row[Count] = std::to_string(statistics.sampleCount);
        row[Within] = std::to_string(statistics.withinLimit[l]);
        row[Yield] = shortestText(static_cast<Single>(static_cast<double>(statistics.withinLimit[l]) /
                                                      static_cast<double>(statistics.sampleCount)));
        text += line(row);
    }
}

}  // namespace

std::string studyCsv(const StudyResult& result) {
    std::string text = header();
    if (!result.error.empty()) return text;
    for (const study::WorstCorner& corner : result.corners) {
        const std::size_t f = study::indexOf(corner.figure);
        Row row = figureRow("corner", f);
        if (result.nominal) row[Nominal] = shortestText((*result.nominal)[f]);
        if (corner.worst.value) row[Value] = shortestText(*corner.worst.value);
        setParameters(row, corner.worst.deviation);
        row[Count] = std::to_string(corner.cornersEvaluated);
        text += line(row);
    }
    if (result.monteCarlo) appendMonteCarlo(text, result);
    return text;
}

}  // namespace rectifier::engine
