// The study's figures named by the table of figures: each has one row, whose key its
// outputs and --limit take and whose unit names no input.

#include "engine/study_figure_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace rectifier::engine {
namespace {

TEST(StudyFigureRows, EveryStudyFigureIsOneRowOfTheTable) {
    for (std::size_t f = 0; f < study::figureCount; ++f) {
        const auto figure = static_cast<study::Figure>(f);
        SCOPED_TRACE(f);
        const auto rows = std::count_if(designFigures().begin(), designFigures().end(),
                                        [&](const Figure& row) { return row.studied == figure; });
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(studyFigureNamed(studyFigureKey(figure)), figure);
        EXPECT_EQ(studyFigureUnit(figure).find('{'), std::string::npos);
        EXPECT_FALSE(studyFigureUnit(figure).empty());
    }
    EXPECT_EQ(studyFigureNamed("circuit"), std::nullopt);  // a row of the table that is no study figure
}

TEST(StudyFigureRows, TheUnitLeavesOutTheInputsItNames) {
    EXPECT_EQ(studyFigureRow(study::Figure::Ripple).unit, "V peak to peak ({ripple} %)");
    EXPECT_EQ(studyFigureUnit(study::Figure::Ripple), "V peak to peak");
    EXPECT_EQ(studyFigureUnit(study::Figure::CapacitorRippleCurrent), "A RMS");
    EXPECT_EQ(studyFigureKey(study::Figure::OutputVoltage), "voltage");
}

}  // namespace
}  // namespace rectifier::engine
