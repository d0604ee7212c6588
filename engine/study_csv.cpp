// A tolerance study as CSV (RFC 4180, as the designs' CSV: CR LF line ends, no field
// that needs quotes): one header, then a row for each figure's worst corner, each
// figure's Monte Carlo statistics with its worst sample, each limit's yield and the
// samples that failed, the kind of row in the first column in the JSON record's word
// for it; the cells a kind of row has not are empty.

#include <array>
#include <string>

#include "engine/shortest_number.hpp"
#include "engine/study_figure_rows.hpp"
#include "engine/study_keys.hpp"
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

std::string line(const Row& row) {
    std::string text;
    for (std::size_t c = 0; c < row.size(); ++c) text += (c > 0 ? "," : "") + row[c];
    return text + "\r\n";
}

std::string header() {
    Row row;
    row[Record] = "record";
    row[FigureKey] = study_keys::figure;
    row[Unit] = study_keys::unit;
    row[WorstEnd] = study_keys::worst;
    row[Nominal] = study_keys::nominal;
    row[Value] = study_keys::value;
    for (std::size_t k = 0; k < parameterCount; ++k) row[FirstParameter + k] = study::parameterKeys[k];
    row[Count] = study_keys::count;
    row[Minimum] = study_keys::minimum;
    row[Maximum] = study_keys::maximum;
    row[Mean] = study_keys::mean;
    row[StandardDeviation] = study_keys::standardDeviation;
    for (std::size_t p = 0; p < study::percentileLevels.size(); ++p) {
        row[FirstPercentile + p] = study_keys::percentile(p);
    }
    row[SampleIndex] = study_keys::sample;
    row[LimitText] = study_keys::limit;
    row[Within] = study_keys::within;
    row[Yield] = study_keys::yield;
    return line(row);
}

Row figureRow(std::string_view record, std::size_t f) {
    Row row;
    row[Record] = record;
    row[FigureKey] = studyFigureKey(static_cast<study::Figure>(f));
    row[Unit] = studyFigureUnit(static_cast<study::Figure>(f));
    row[WorstEnd] = study::figureWorst[f] == study::Worst::Highest ? study_keys::highest : study_keys::lowest;
    return row;
}

void setParameters(Row& row, const study::Deviation& deviation) {
    for (std::size_t k = 0; k < parameterCount; ++k) row[FirstParameter + k] = shortestText(deviation[k]);
}

void appendMonteCarlo(std::string& text, const StudyResult& result) {
    const study::PartialStatistics& statistics = *result.monteCarlo;
    for (const study::Figure figure : result.figures) {
        const std::size_t f = study::indexOf(figure);
        Row row = figureRow(study_keys::monteCarlo, f);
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
    failures[Record] = study_keys::failures;
    failures[Count] = std::to_string(statistics.failures);
    if (statistics.firstFailure) {
        setParameters(failures, statistics.firstFailure->deviation);
        failures[SampleIndex] = std::to_string(statistics.firstFailure->index);
    }
    text += line(failures);
    for (std::size_t l = 0; l < result.limits.size(); ++l) {
        Row row;
        row[Record] = study_keys::limit;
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
        Row row = figureRow(study_keys::corner, f);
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
