#include "study/corners.hpp"

#include <array>

namespace rectifier::study {

namespace {

constexpr Trend N = Trend::None;
constexpr Trend R = Trend::Rising;
constexpr Trend F = Trend::Falling;
constexpr Trend U = Trend::Unknown;

// Rows: the figures; columns: mains, capacitance, winding resistance, diode drop, load, frequency.
constexpr std::array<std::array<Trend, parameterCount>, figureCount> trends = {{
    {R, N, F, F, F, N},  // output voltage
    {R, R, F, F, F, R},  // trough
    {N, F, R, R, R, F},  // ripple
    {R, N, N, N, N, N},  // capacitor voltage
    {N, N, F, F, U, N},  // capacitor ripple current
    {N, N, F, F, U, N},  // diode peak current
    {N, N, F, F, U, N},  // winding current
    {R, N, N, N, N, N},  // diode reverse voltage
    {R, N, F, F, N, N},  // surge current
    {R, R, F, F, F, R},  // headroom: the trough's
    {R, N, F, F, U, N},  // regulator dissipation: U's, times I
}};

}  // namespace

Trend trendOf(Figure figure, Parameter parameter) { return trends[indexOf(figure)][indexOf(parameter)]; }

std::vector<Deviation> cornersOf(Figure figure, const Spreads& spreads) {
    std::vector<Deviation> corners{centreOf(spreads)};
    const bool highIsWorse = figureWorst[indexOf(figure)] == Worst::Highest;
    for (std::size_t k = 0; k < parameterCount; ++k) {
        const Spread& spread = spreads[k];
        switch (trendOf(figure, static_cast<Parameter>(k))) {
            case Trend::None: break;
            case Trend::Rising:
                for (Deviation& corner : corners) corner[k] = highIsWorse ? spread.high : spread.low;
                break;
            case Trend::Falling:
                for (Deviation& corner : corners) corner[k] = highIsWorse ? spread.low : spread.high;
                break;
            case Trend::Unknown: {
                if (spread.low == spread.high) {
                    for (Deviation& corner : corners) corner[k] = spread.low;
                    break;
                }
                std::vector<Deviation> both;
                for (Deviation corner : corners) {
                    corner[k] = spread.low;
                    both.push_back(corner);
                    corner[k] = spread.high;
                    both.push_back(corner);
                }
                corners = both;
                break;
            }
        }
    }
    return corners;
}

std::vector<WorstCorner> worstCorners(const BuiltSupply& supply, const Spreads& spreads, CutoffSolver& solver) {
    std::vector<WorstCorner> worst;
    for (const Figure figure : studiedFigures(supply)) {
        const std::size_t f = indexOf(figure);
        WorstCorner entry{.figure = figure};
        bool found = false;
        for (const Deviation& deviation : cornersOf(figure, spreads)) {
            ++entry.cornersEvaluated;
            const std::optional<FigureValues> values = figuresAt(supply, deviation, solver);
            if (!values) {
                entry.worst = {.deviation = deviation, .value = std::nullopt};
                break;
            }
            const Single value = (*values)[f];
            if (!found || isWorse(figure, value, *entry.worst.value)) entry.worst = {deviation, value};
            found = true;
        }
        worst.push_back(entry);
    }
    return worst;
}

}  // namespace rectifier::study
