// The train engine: the best change-wheel train, or the K nearest distinct
// trains, for a thread, over simple (2-wheel), compound (4-wheel) and double
// compound (6-wheel) trains, with optional fit rules and the settings of a
// quick-change gearbox. Every pitch, error and figure comes from the
// calculator's own exact chains; no screen, no I/O.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "calc/exact_fraction.h"
#include "calc/lathe_geometry.h"

namespace wheelfit {

enum class TrainKind { Two = 2, Four = 4, Six = 6 };

// Each rule optional; tooth counts compared exactly (sums in extended precision).
struct FitRules {
    std::optional<float> clearance;  // K teeth at each stud, and B/E apart (4- and 6-wheel trains)
    std::optional<float> largestWheel;   // no stock wheel in the train above T teeth
    std::optional<float> fixedDriver;    // driver1 is a wheel of T teeth fixed on the spindle
    std::optional<float> requiredWheel;  // some position holds a stock wheel of T teeth
    // The train's studs can be placed on this lathe (a 2-wheel train with an
    // idler from the stock wheels it leaves, never the required wheel).
    std::optional<LatheGeometry> geometry;
};

// One train as a machinist mounts it.
struct ChartTrain {
    int setting = 0;           // index into the settings given to the engine
    std::vector<float> teeth;  // mesh order A B [C D [E F]]: A=driver1 B=driven1 C=driver2
                               // D=driven2 E=driver3 F=driven3; a 2-wheel train is A B
    float pitch = 0;           // single, inches (the lead when the target is a lead)
    float error = 0;           // store(|target - pitch|), the calculator's error
    double ppm = 0;            // ((pitch - target) / pitch) * 1e6, the report's figure
};

// The thread's lead and the leadscrew's or each setting's pitch, in inches,
// held exactly where they are (a setting not held, or past the end, has
// none): of trains whose errors from the chain are equal, the one that cuts
// nearer the lead exactly ranks first, an exact train before all.
struct ExactLead {
    Fraction lead;
    std::span<const std::optional<Fraction>> settingPitches;
};

// The most wheels one engine takes (as many as a gear stock holds), and the
// most trains one call returns.
inline constexpr int kMaxEngineWheels = 100;
inline constexpr int kMaxNearestTrains = 100;

namespace engine {
struct Prepared;
struct Stock;
}  // namespace engine

// The wheels of one stock as given and their side table, the calculator's
// (calc/side_table: the same positions, wheels of 0 or fewer teeth, NaN or
// infinite flagged where they stand), made once and shared by the engines of
// every kind, setting and rule over that stock. An engine takes the wheels
// above 0 teeth (the caller tells the user of the others): they, a largest
// wheel and a fixed driver filter the table's sides, none makes it again.
class EngineStock {
  public:
    // Sides of as many wheels as the largest of `kinds` needs (a 6-wheel
    // train's sides hold three). Throws std::invalid_argument for more than
    // 100 wheels.
    EngineStock(const std::vector<float>& wheels, const std::vector<TrainKind>& kinds);
    // The base's wheels with `added` after them (wheels to buy or make), for
    // engines that search the trains they bring: the base's sides with the
    // sides the added wheels make merged in, not made and sorted again.
    // Throws std::invalid_argument past 128 wheels in all.
    EngineStock(const EngineStock& base, const std::vector<float>& added);

  private:
    friend class TrainEngine;
    explicit EngineStock(std::shared_ptr<const engine::Stock> stock) : stock_(std::move(stock)) {}
    std::shared_ptr<const engine::Stock> stock_;
};

// What does not depend on the target is worked out once, at construction.
class TrainEngine {
  public:
    // wheels: tooth counts as read (at most 100); those of 0 or fewer (and NaN)
    // are left out here, the caller tells the user. settingsTpi: the leadscrew, or each
    // gearbox setting, in tpi, in the order given (at least one, each finite and > 0).
    //
    // Throws std::invalid_argument when the settings break that rule, when the engine would
    // take more than kMaxEngineWheels wheels, or when a rule's figure is not finite. A fixed
    // driver of 0 teeth or fewer is no wheel: then no train fits.
    TrainEngine(std::vector<float> wheels, std::vector<float> settingsTpi, TrainKind kind,
                FitRules rules);
    // The same engine over a stock shared with others. Throws as above, and
    // when the stock's sides are too small for `kind`.
    TrainEngine(const EngineStock& stock, std::vector<float> settingsTpi, TrainKind kind,
                FitRules rules);
    // The base engine's settings, kind and rules over a stock extended from
    // the base's, for nearestWithAdded. Throws std::invalid_argument when
    // `extended` was not made from the base's stock.
    TrainEngine(const TrainEngine& base, const EngineStock& extended);
    // The base engine's stock with wheels the user does not own yet after it
    // (a wheel to buy or make), for nearestWithAdded: the same engine as one
    // made for the larger stock, its side lists those of the base with the
    // sides the added wheels make merged in, not made and sorted again.
    TrainEngine(const TrainEngine& base, const std::vector<float>& added);
    // The K nearest distinct trains (1 <= K <= 100), best first; empty when no train fits.
    // Ties in error go to the train nearer `exact` where it is given, then to
    // the first setting, then to the first in loop order. Safe to call from
    // several threads at once. Throws std::invalid_argument for K outside 1..100.
    std::vector<ChartTrain> nearest(float targetPitch, int k,
                                    const std::optional<ExactLead>& exact = std::nullopt) const;
    // The nearest train with an error below `below`, given that the stock
    // without its added wheels has none: only the trains that hold an added
    // wheel (on either side, or as the idler of a 2-wheel train placed on the
    // lathe) are searched, within the band that error allows. Ties as in
    // nearest. None when no train is below; with `below` infinite, nearest's
    // first. Safe to call from several threads at once.
    std::optional<ChartTrain> nearestWithAdded(
        float targetPitch, float below, const std::optional<ExactLead>& exact = std::nullopt) const;
    // The stock searched, to extend with added wheels for engines of every kind.
    EngineStock stock() const;

  private:
    // How the engine spends its work: the most classes a window may hold
    // before the rest are walked in loop order, and how many driving sides
    // at least its first radius looks at (0: its own choice). The answers do
    // not depend on them; only tests change them, through this seam, to walk
    // the rare paths on small stocks (tests/support/engine_window.h).
    friend struct EngineWindowSeam;
    TrainEngine(std::vector<float> wheels, std::vector<float> settingsTpi, TrainKind kind,
                FitRules rules, std::size_t windowClasses, std::size_t radiusSamples);
    TrainEngine(const EngineStock& stock, std::vector<float> settingsTpi, TrainKind kind,
                const FitRules& rules, std::size_t windowClasses, std::size_t radiusSamples);

    std::shared_ptr<const engine::Prepared> prepared_;
};

// A leadscrew or gearbox setting given in millimetres of pitch, as threads per inch,
// converted exactly as the calculator converts a metric leadscrew.
float tpiOfPitchMm(float pitchMm);

}  // namespace wheelfit
