// The load-characteristic picture: well-formed SVG, one path per design, the axis
// names, the rated point on its curve, the left-out points noted, and a rendering by
// rsvg-convert.

#include "plot/svg_plot.hpp"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "design/coefficients.hpp"
#include "design/computation.hpp"
#include "design/load_point.hpp"
#include "plot/drawn_curve.hpp"
#include "testing/program_paths.hpp"
#include "testing/text_files.hpp"

namespace rectifier {
namespace {

// An SVG document parsed by libxml2, queried by XPath with the prefix s for SVG.
class ParsedSvg {
public:
    explicit ParsedSvg(const std::string& text)
        : doc_(xmlReadMemory(text.data(), static_cast<int>(text.size()), "plot.svg", nullptr, XML_PARSE_NONET),
               xmlFreeDoc) {}

    bool wellFormed() const { return doc_ != nullptr; }

    double number(const char* expression) const {
        const auto result = evaluate(expression);
        return xmlXPathCastToNumber(result.get());
    }

    std::vector<std::string> strings(const char* expression) const {
        const auto result = evaluate(expression);
        std::vector<std::string> values;
        const xmlNodeSet* nodes = result->nodesetval;
        for (int k = 0; nodes != nullptr && k < nodes->nodeNr; ++k) {
            xmlChar* content = xmlNodeGetContent(nodes->nodeTab[k]);
            values.emplace_back(reinterpret_cast<const char*>(content));
            xmlFree(content);
        }
        return values;
    }

private:
    using Result = std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)>;

    Result evaluate(const char* expression) const {
        const std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(doc_.get()),
                                                                                       xmlXPathFreeContext);
        xmlXPathRegisterNs(context.get(), BAD_CAST "s", BAD_CAST "http://www.w3.org/2000/svg");
        return Result(xmlXPathEvalExpression(BAD_CAST expression, context.get()), xmlXPathFreeObject);
    }

    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc_;
};

bool contains(const std::vector<std::string>& texts, const std::string& wanted) {
    for (const std::string& text : texts) {
        if (text.find(wanted) != std::string::npos) return true;
    }
    return false;
}

// A computed design of the worked example's values, plotted at the default currents.
PlottedDesign computedDesign(RectifierKind kind, std::string circuit, Single voltage = 12, Single current = 1) {
    const DesignInput input{
        .kind = kind, .outputVoltage = voltage, .loadCurrent = current, .coreFactor = 1, .rippleFraction = 0.05f};
    const CircuitCoefficients coefficients = selectCircuitCoefficients(kind);
    const DesignResult result = *computeDesign(input, coefficients);
    PlottedDesign plotted{.circuit = std::move(circuit), .core = "ШЛ", .input = input, .ripplePercent = 5};
    const Single peakVoltage = peakVoltageOf(coefficients, result);
    for (const Single plotCurrent : defaultPlotCurrents(input.loadCurrent)) {
        const auto point = loadPointAt(plotCurrent, peakVoltage, input, coefficients, result);
        plotted.points.push_back({plotCurrent, point ? std::optional{point->voltage} : std::nullopt});
    }
    return plotted;
}

// libxml2 leaves floating-point exception flags raised, which the next assignment of a
// design quantity would take for its own fault.
class SvgPlotTest : public ::testing::Test {
protected:
    void SetUp() override { resetArithmeticFaults(); }
};

// The x and y of every vertex of a path's "M x y L x y ..." data.
std::vector<std::pair<double, double>> verticesOf(const std::string& data) {
    std::istringstream in(data);
    std::vector<std::pair<double, double>> vertices;
    std::string command;
    double x = 0;
    double y = 0;
    while (in >> command >> x >> y) vertices.emplace_back(x, y);
    return vertices;
}

TEST_F(SvgPlotTest, OnePathPerDesignWithLegendAndAxisNames) {
    const std::vector<PlottedDesign> designs{computedDesign(RectifierKind::Bridge, "bridge"),
                                             computedDesign(RectifierKind::HalfWave, "half-wave")};
    const ParsedSvg svg(loadCharacteristicSvg(designs));
    ASSERT_TRUE(svg.wellFormed());
    EXPECT_EQ(svg.strings("/s:svg/@version"), std::vector<std::string>{"1.1"});
    EXPECT_EQ(svg.strings("/s:svg/@font-family"), std::vector<std::string>{"sans-serif"});
    EXPECT_EQ(svg.number("count(//s:path)"), 2);
    const std::vector<std::string> texts = svg.strings("//s:text");
    EXPECT_TRUE(contains(texts, "Load current I, A"));
    EXPECT_TRUE(contains(texts, "Output voltage U, V"));
    EXPECT_TRUE(contains(texts, "Load characteristic of 2 designs: ШЛ, U0 = 12 V, I0 = 1 A, ripple 5 %"));
    EXPECT_TRUE(contains(texts, "bridge"));
    EXPECT_TRUE(contains(texts, "half-wave"));
    EXPECT_FALSE(contains(texts, "bridge, ")) << "the shared part is in the title alone";
}

TEST_F(SvgPlotTest, TheTitleNamesASingleDesign) {
    const ParsedSvg svg(loadCharacteristicSvg(std::vector{computedDesign(RectifierKind::Bridge, "bridge")}));
    EXPECT_EQ(svg.strings("//s:text[@font-size='16']"),
              std::vector<std::string>{"Load characteristic: bridge, ШЛ, U0 = 12 V, I0 = 1 A, ripple 5 %"});
}

TEST_F(SvgPlotTest, RatedPointLiesOnItsCurveAtTheRatedCurrent) {
    const std::vector<PlottedDesign> designs{computedDesign(RectifierKind::Bridge, "bridge")};
    const ParsedSvg svg(loadCharacteristicSvg(designs));
    ASSERT_TRUE(svg.wellFormed());
    const auto vertices = verticesOf(svg.strings("//s:path/@d").at(0));
    ASSERT_EQ(vertices.size(), 15U);  // 0.1 to 1.5 × I0: the no-load point is not joined
    const auto [x, y] = vertices[9];  // the default currents' 1.0 × I0
    EXPECT_NEAR(svg.number("number((//s:circle)[1]/@cx)"), x, 0.01);
    EXPECT_NEAR(svg.number("number((//s:circle)[1]/@cy)"), y, 0.5);
    EXPECT_LT(vertices.front().second, vertices.back().second);  // the voltage falls with the load
}

TEST_F(SvgPlotTest, PointsWithoutCutoffAngleAreLeftOutAndNoted) {
    const DesignInput input{.kind = RectifierKind::Bridge, .outputVoltage = 12, .loadCurrent = 1};
    const std::vector<PlottedDesign> designs{
        {.circuit = "a<b&c",
         .core = "ПЛ",
         .input = input,
         .ripplePercent = 5,
         .points = {{0, 17.5f}, {1, 12}, {1.4f, std::nullopt}, {1.5f, std::nullopt}}},
        {.circuit = "doubler", .core = "ОЛ", .input = input, .ripplePercent = 1, .error = "no cut-off angle"}};
    const ParsedSvg svg(loadCharacteristicSvg(designs));
    ASSERT_TRUE(svg.wellFormed());
    EXPECT_EQ(svg.number("count(//s:path)"), 1);
    EXPECT_EQ(verticesOf(svg.strings("//s:path/@d").at(0)).size(), 1U);  // 1 A only: no load stands alone
    const std::vector<std::string> texts = svg.strings("//s:text");
    EXPECT_TRUE(contains(texts, "a<b&c, ПЛ, ripple 5 %: no cut-off angle at 1.4, 1.5 A"));
    EXPECT_TRUE(contains(texts, "doubler, ОЛ, ripple 1 %: no cut-off angle, no curve"));
}

// --load takes its currents in any order (the table keeps it); the curve joins them by
// rising current, as U against I, not back and forth.
TEST_F(SvgPlotTest, CurveJoinsLoadCurrentsGivenInAnyOrderByRisingCurrent) {
    const DesignInput input{.kind = RectifierKind::Bridge, .outputVoltage = 12, .loadCurrent = 1};
    const std::vector<PlottedDesign> designs{
        {.circuit = "bridge",
         .core = "ШЛ",
         .input = input,
         .ripplePercent = 5,
         .points = {{1.5f, 10.79f}, {0, 17.43f}, {0.5f, 13.66f}, {0.2f, 15.22f}, {1, 12}, {0.5f, 13.66f}}}};
    const ParsedSvg svg(loadCharacteristicSvg(designs));
    ASSERT_TRUE(svg.wellFormed());
    const auto vertices = verticesOf(svg.strings("//s:path/@d").at(0));
    ASSERT_EQ(vertices.size(), 4U);  // every loaded point, the repeated 0.5 A once
    for (std::size_t k = 1; k < vertices.size(); ++k) {
        EXPECT_LE(vertices[k - 1].first, vertices[k].first) << k;
        EXPECT_LE(vertices[k - 1].second, vertices[k].second) << k;  // the voltage falls as the load rises
    }
}

// A polygon's corners relative to its first, wherever it stands: its shape.
std::string outlineOf(std::string points) {
    std::replace(points.begin(), points.end(), ',', ' ');
    std::istringstream in(points);
    double x0 = 0;
    double y0 = 0;
    in >> x0 >> y0;
    std::string outline;
    for (double x = 0, y = 0; in >> x >> y;)
        outline += std::to_string(std::lround((x - x0) * 10)) + "," + std::to_string(std::lround((y - y0) * 10)) + " ";
    return outline;
}

// Curves that overlap stay apart: each design has its own colour, dash pattern and
// marker shape; the no-load point is a hollow marker left of the curve's first vertex.
TEST_F(SvgPlotTest, EachDesignHasItsColourDashAndMarker) {
    std::vector<PlottedDesign> designs;
    for (int k = 0; k < 6; ++k) designs.push_back(computedDesign(RectifierKind::Bridge, "bridge", 12.0f + 3.0f * k));
    const ParsedSvg svg(loadCharacteristicSvg(designs));
    ASSERT_TRUE(svg.wellFormed());
    const auto strokes = svg.strings("//s:path/@stroke");
    const auto dashes = svg.strings("//s:path/@stroke-dasharray");  // the first design's line is solid
    ASSERT_EQ(strokes.size(), 6U);
    EXPECT_EQ(std::set<std::string>(strokes.begin(), strokes.end()).size(), 6U);
    EXPECT_EQ(std::set<std::string>(dashes.begin(), dashes.end()).size(), 4U);
    std::set<std::string> outlines;
    for (int k = 1; k <= 6; ++k) {
        const std::string colour = strokes[static_cast<std::size_t>(k - 1)];
        const std::string markers = "//s:polygon[@stroke='" + colour + "']";
        // 15 loaded points, the legend's sample, and the hollow no-load point.
        EXPECT_EQ(svg.number(("count(" + markers + ")").c_str()), 17) << colour;
        EXPECT_EQ(svg.number(("count(" + markers + "[@fill='#ffffff'])").c_str()), 1) << colour;
        const auto points = svg.strings((markers + "[1]/@points").c_str()).at(0);
        outlines.insert(outlineOf(points));
    }
    EXPECT_EQ(outlines.size(), 6U);
    const auto first = verticesOf(svg.strings("//s:path/@d").at(0)).front();
    const std::string hollow = "//s:polygon[@stroke='" + strokes[0] + "'][@fill='#ffffff']/@points";
    EXPECT_LT(std::stod(svg.strings(hollow.c_str()).at(0)), first.first - 10);
    EXPECT_TRUE(contains(svg.strings("//s:text"), "no load, not joined"));
}

// The legend names the constants that differ between the designs, and only those.
TEST_F(SvgPlotTest, LegendNamesTheConstantsThatDiffer) {
    std::vector<PlottedDesign> designs{computedDesign(RectifierKind::Bridge, "bridge"),
                                       computedDesign(RectifierKind::Bridge, "bridge")};
    const auto plain = ParsedSvg(loadCharacteristicSvg(designs)).strings("//s:text");
    EXPECT_TRUE(contains(plain, "bridge, ШЛ, U0 = 12 V, I0 = 1 A, ripple 5 %"));
    EXPECT_FALSE(contains(plain, "Hz"));
    designs[1].constants.supplyFrequency = 60;
    designs[1].constants.mainsTolerance = 15;
    designs[0].constants.diodeDrop = designs[1].constants.diodeDrop = 1;
    designs[1].points.pop_back();  // a curve of its own
    const auto title = ParsedSvg(loadCharacteristicSvg(designs)).strings("//s:text[@font-size='16']");
    ASSERT_EQ(title.size(), 2U);  // too long for one row
    EXPECT_EQ(title[0] + " " + title[1],
              "Load characteristic of 2 designs: bridge, ШЛ, U0 = 12 V, I0 = 1 A, "
              "ripple 5 %, diode drop 1 V");  // shared, and not the usual 0.7 V
    const auto entries = ParsedSvg(loadCharacteristicSvg(designs)).strings("//s:text[@x='120.00']");
    EXPECT_EQ(entries[0], "60 Hz, mains ±15 %");  // its curve ends higher, at 1.4 · I0
    EXPECT_EQ(entries[1], "50 Hz, mains ±10 %");
}

TEST_F(SvgPlotTest, ALongNoteIsBrokenIntoRowsThatFit) {
    const DesignInput input{.kind = RectifierKind::Bridge, .outputVoltage = 2, .loadCurrent = 1};
    PlottedDesign design{
        .circuit = "bridge", .core = "ШЛ", .input = input, .ripplePercent = 5, .points = {{0, 4.5f}, {1, 2}}};
    for (int k = 0; k < 40; ++k) design.points.push_back({1.1f + static_cast<Single>(k) / 100, std::nullopt});
    const ParsedSvg svg(loadCharacteristicSvg(std::vector{design}));
    ASSERT_TRUE(svg.wellFormed());
    std::string note;
    std::size_t rows = 0;
    for (const std::string& text : svg.strings("//s:text[@class='note']")) {
        EXPECT_LE(text.size(), 90U) << text;  // 88 characters, two of them of two bytes
        note += (note.empty() ? "" : " ") + text;
        ++rows;
    }
    EXPECT_GT(rows, 1U);
    EXPECT_NE(note.find("at 1.1, "), std::string::npos) << note;
    EXPECT_NE(note.find("1.49 A, left out"), std::string::npos) << note;
}

// Tick labels of 1e30 V are written with an exponent, and the picture reaches far
// enough left to show them whole, clear of the axis name.
TEST_F(SvgPlotTest, LongVoltageLabelsStayInsideThePicture) {
    const DesignInput input{.kind = RectifierKind::HalfWave, .outputVoltage = 1e30f, .loadCurrent = 1e-6f};
    const PlottedDesign design{.circuit = "half-wave",
                               .core = "ШЛ",
                               .input = input,
                               .ripplePercent = 5,
                               .points = {{0, 1.00004e30f}, {1.5e-6f, 0.99998e30f}}};
    const ParsedSvg svg(loadCharacteristicSvg(std::vector{design}));
    ASSERT_TRUE(svg.wellFormed());
    const std::vector<std::string> labels = svg.strings("//s:text[@text-anchor='end']");
    ASSERT_FALSE(labels.empty());
    EXPECT_TRUE(contains(labels, "1.00002e+30"));
    const double left = std::stod(svg.strings("/s:svg/@viewBox").at(0));
    const double titleX = std::stod(svg.strings("//s:text[@transform]/@transform").at(0).substr(10));
    for (const std::string& label : labels) {
        EXPECT_LE(label.size(), 11U) << label;
        const double labelStart = 71 - 7.0 * static_cast<double>(label.size());  // 7 pixels a digit at least
        EXPECT_GT(labelStart, left) << label;
        EXPECT_GT(labelStart, titleX + 7) << label;  // half the name's line height
    }
    EXPECT_TRUE(contains(svg.strings("//s:text[@text-anchor='middle']"), "1.6e-06"));
}

// The contrast of an sRGB colour "#rrggbb" against white, as the web's accessibility
// guidelines define it.
double contrastOnWhite(const std::string& colour) {
    const auto linear = [&](std::size_t at) {
        const double c = std::stoi(colour.substr(at, 2), nullptr, 16) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(1) + 0.7152 * linear(3) + 0.0722 * linear(5);
    return 1.05 / (luminance + 0.05);
}

// Thin lines and small markers stay readable: every colour of a curve, a marker or a
// ring is at least 3:1 against the white ground, over more designs than the palette has.
TEST_F(SvgPlotTest, EveryCurveColourStandsOutFromWhite) {
    std::vector<PlottedDesign> designs;
    for (int k = 0; k < 9; ++k) designs.push_back(computedDesign(RectifierKind::Bridge, "bridge", 10.0f + 2.0f * k));
    const ParsedSvg svg(loadCharacteristicSvg(designs));
    const auto colours = svg.strings("(//s:path|//s:polygon|//s:circle)/@stroke");
    ASSERT_EQ(std::set<std::string>(colours.begin(), colours.end()).size(), 8U);
    for (const std::string& colour : colours) EXPECT_GE(contrastOnWhite(colour), 3.0) << colour;
}

// A sweep's legend names only what varies, highest curve at the right edge first; the
// shared part is said once, in the title.
TEST_F(SvgPlotTest, ASweepsLegendNamesWhatVariesInTheOrderOfTheCurves) {
    std::vector<PlottedDesign> designs;
    for (const Single voltage : {12.0f, 24.0f, 5.0f})
        designs.push_back(computedDesign(RectifierKind::Bridge, "bridge", voltage));
    const ParsedSvg svg(loadCharacteristicSvg(designs));
    EXPECT_EQ(svg.strings("//s:text[@x='120.00']"),
              (std::vector<std::string>{"U0 = 24 V", "U0 = 12 V", "U0 = 5 V", "rated point (I0, U0)",
                                        "no load, not joined: nothing is computed between 0 and 0.1 · I0"}));
    EXPECT_EQ(svg.strings("//s:text[@font-size='16']"),
              std::vector<std::string>{"Load characteristic of 3 designs: bridge, ШЛ, I0 = 1 A, ripple 5 %"});
    EXPECT_GT(svg.number("count(//s:line[@stroke='#eeeeee'])"), 20);  // the minor grid
}

// Designs drawn alike are one curve, and the legend says they coincide.
TEST_F(SvgPlotTest, CoincidingCurvesAreDrawnOnceAndSaidSo) {
    std::vector<PlottedDesign> designs{computedDesign(RectifierKind::Bridge, "bridge"),
                                       computedDesign(RectifierKind::Bridge, "bridge", 24),
                                       computedDesign(RectifierKind::Bridge, "bridge")};
    designs[2].ripplePercent = 10;  // the curve does not depend on it
    const ParsedSvg svg(loadCharacteristicSvg(designs));
    EXPECT_EQ(svg.number("count(//s:path)"), 2);
    EXPECT_TRUE(contains(svg.strings("//s:text"), "U0 = 12 V, ripple 5 %; U0 = 12 V, ripple 10 % (2 curves coincide)"));
}

// The no-load markers clear the frame, and those that would hide each other stand side
// by side; a pile of more than three is counted.
TEST_F(SvgPlotTest, NoLoadMarkersClearTheFrameAndEachOther) {
    std::vector<PlottedDesign> designs;
    for (int k = 0; k < 5; ++k) {
        designs.push_back(computedDesign(RectifierKind::Bridge, "bridge", 12));
        designs.back().points.resize(2);                                          // no load and 0.1 · I0
        designs.back().points[1].current = 0.1f + 0.1f * static_cast<Single>(k);  // curves of their own
    }
    const ParsedSvg svg(loadCharacteristicSvg(designs));
    std::set<double> lefts;
    for (const std::string& points : svg.strings("//s:polygon[@fill='#ffffff']/@points")) {
        const double left = std::stod(points);  // the first corner's x: the shapes differ, so only roughly
        EXPECT_GT(left, 80 + 1) << points;
        lefts.insert(std::round(left));
    }
    EXPECT_GE(lefts.size(), 3U);
    EXPECT_TRUE(contains(svg.strings("//s:text"), "×5"));
}

// --plot-axis relative: I / I0, so that designs of different rated currents share the
// scale, each rated point at 1.
TEST_F(SvgPlotTest, TheRelativeAxisSetsEveryRatedPointAtOne) {
    const std::vector<PlottedDesign> designs{computedDesign(RectifierKind::Bridge, "bridge", 12, 1),
                                             computedDesign(RectifierKind::Bridge, "bridge", 12, 0.05f)};
    const ParsedSvg svg(loadCharacteristicSvg(designs, PlotAxis::Relative));
    const auto rings = svg.strings("//s:circle[@r='6'][@stroke!='#000000']/@cx");
    ASSERT_EQ(rings.size(), 2U);
    EXPECT_EQ(rings[0], rings[1]);
    EXPECT_TRUE(contains(svg.strings("//s:text"), "Load current relative to the rated, I / I0"));
    EXPECT_TRUE(contains(svg.strings("//s:text"), "I0 = 0.05 A"));
}

// Vertices that leave the drawn line as it is go: a repeated place, one on the straight
// way, one a fiftieth of a pixel off it; the turns stay.
TEST(ThinnedLine, KeepsOnlyTheVerticesThatShapeTheLine) {
    const std::vector<Pixel> line{{0, 0}, {0, 0}, {100, 100}, {200, 200}, {300, 100}, {400, 0}, {500, 2}, {600, 0}};
    EXPECT_EQ(thinnedLine(line), (std::vector<Pixel>{{0, 0}, {200, 200}, {400, 0}, {600, 0}}));
    const std::vector<Pixel> bump{{0, 0}, {300, 6}, {600, 0}};  // six hundredths: seen
    EXPECT_EQ(thinnedLine(bump), bump);
}

// A picture holds a stated number of curves and of points in all.
TEST(PlotBound, CurvesAndPointsAreCounted) {
    EXPECT_EQ(plotRefusal(maxPlotCurves, maxPlotPoints), "");
    EXPECT_EQ(plotRefusal(maxPlotCurves + 1, 0), "1001 designs; a picture holds at most 1000 curves");
    EXPECT_EQ(plotRefusal(1, maxPlotPoints + 1), "200001 load points; a picture holds at most 200000");
    EXPECT_EQ(plottedPointCount(0), 16U);
}

// A curve of many more points than the picture can show is drawn with as few vertices
// as give the same line, and each marker place once.
TEST_F(SvgPlotTest, ADenseCurveIsThinnedToWhatThePictureShows) {
    const DesignInput input{.kind = RectifierKind::Bridge, .outputVoltage = 12, .loadCurrent = 1};
    PlottedDesign design{.circuit = "bridge", .core = "ШЛ", .input = input, .ripplePercent = 5};
    for (int k = 1; k <= 100000; ++k) {
        const Single current = static_cast<Single>(k) / 100000;
        design.points.push_back({current, 13 - current});  // a straight line
    }
    const ParsedSvg svg(loadCharacteristicSvg(std::vector{design}));
    EXPECT_LE(verticesOf(svg.strings("//s:path/@d").at(0)).size(), 1000U);
    EXPECT_LE(svg.number("count(//s:polygon)"), 600 * 20 + 1);  // a twentieth of a pixel apart at least
}

TEST_F(SvgPlotTest, RsvgConvertRendersItToPng) {
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    }
    const std::vector<PlottedDesign> designs{computedDesign(RectifierKind::Bridge, "bridge"),
                                             computedDesign(RectifierKind::Doubler, "doubler")};
    const std::string svgPath = test_support::scratchPath("load_characteristic.svg");
    const std::string pngPath = test_support::scratchPath("load_characteristic.png");
    std::ofstream(svgPath) << loadCharacteristicSvg(designs);
    const std::string command = "rsvg-convert -o '" + pngPath + "' '" + svgPath + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test_support::fileBytes(pngPath).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
}  // namespace rectifier
