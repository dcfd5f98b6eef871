/*
 * Draws the money history of each played level as an SVG chart and writes it to a file. The chart
 * is a stack of panels of equal size, one per level, each with its own time and money scale fixed
 * when the panel is constructed. Every drawing step appends markup to the same string, so what is
 * drawn later lies on top: grid first, then marks, then the money curve. Text from the level
 * accounts is escaped on its way in.
 */
#include "autoplay/BalanceReport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "platform/storage/Files.h"

namespace {

constexpr double kWidth = 960.0;
constexpr double kPanelHeight = 320.0;
constexpr double kLeft = 70.0;
constexpr double kRight = 250.0;  // room for the list of what stayed unbought
constexpr double kTop = 40.0;
constexpr double kBottom = 40.0;
// 960 - 70 - 250 leaves a plot 640 wide, and 320 - 40 - 40 makes it 240 high.
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kPlotHeight = kPanelHeight - kTop - kBottom;
constexpr int kTicks = 5;
constexpr std::size_t kUnboughtShown = 14;

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each source character is looked at once, so the ampersand of an inserted entity is not escaped
  // again: "A<B" becomes "A&lt;B".
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A round step for an axis of `span`, so that about kTicks of them cover it.
double TickStep(double span) {
  // The step is the largest of 1, 2 or 5 times a power of ten that does not exceed a fifth of the
  // span, and never less than 1. A span of 300 gives 60 and so a step of 50; a span of 24 gives
  // 4.8 and a step of 2, which makes twelve intervals.
  const double rough = std::max(span, 1.0) / kTicks;
  double step = 1.0;
  while (step * 10.0 <= rough) step *= 10.0;
  if (step * 5.0 <= rough) return step * 5.0;
  if (step * 2.0 <= rough) return step * 2.0;
  return step;
}

class Panel {
 public:
  // Keeps a reference to the level, which must outlive the panel. Both scales are kept above zero
  // because X and Y divide by them: a level shorter than a second counts as one second, and the
  // highest amount starts at 1. The extra tenth leaves room above the peak, so 200 is drawn on a
  // scale of 220.
  Panel(const LevelAccount& level, double top) : level_(level), top_(top) {
    seconds_ = std::max(level.Duration(), 1.0);
    int highest = 1;
    for (const LevelAccount::MoneyPoint& point : level.money) highest = std::max(highest, point.money);
    money_ = highest * 1.1;
  }

  void Draw(std::string& svg) const {
    Title(svg);
    Axes(svg);
    Marks(svg);
    Curve(svg);
    Unbought(svg);
  }

 private:
  // Takes absolute run time, not time since the level began. With a start at 30 s and a length of
  // 120 s, second 60 lies a quarter of the way along, at 70 + 160 = 230. Times outside the level
  // are pinned to the plot's edges.
  double X(double seconds) const { return kLeft + kPlotWidth * std::clamp((seconds - level_.startSeconds) / seconds_, 0.0, 1.0); }
  // SVG's y grows downwards, hence the inversion. In the second panel, whose top is 320, half the
  // scale lands at 320 + 40 + 120 = 480.
  double Y(double money) const { return top_ + kTop + kPlotHeight * (1.0 - std::clamp(money / money_, 0.0, 1.0)); }

  void Title(std::string& svg) const {
    svg += fmt::format(
        "<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"title\">Level {}: {} in {:.0f} s, {} waves, earned {}, spent {}, "
        "{} purchases, {} enemies fallen</text>\n",
        kLeft, top_ + 22.0, level_.level, level_.won ? "won" : "not won", level_.Duration(), level_.waves,
        level_.moneyEarned, level_.moneySpent, level_.purchases, level_.enemiesFallen);
  }

  void Axes(std::string& svg) const {
    const double bottom = top_ + kTop + kPlotHeight;
    svg += fmt::format("<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" class=\"frame\"/>\n", kLeft,
                       top_ + kTop, kPlotWidth, kPlotHeight);
    const double timeStep = TickStep(seconds_);
    // The label counts from the start of the level, while X wants run time, so the start is added
    // back for the position only. The small tolerance keeps the last tick when the span comes out
    // a hair under a whole step.
    for (double t = 0.0; t <= seconds_ + 1e-9; t += timeStep)
      svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"tick\" text-anchor=\"middle\">{:.0f} s</text>\n",
                         X(level_.startSeconds + t), bottom + 16.0, t);
    const double moneyStep = TickStep(money_);
    for (double m = 0.0; m <= money_ + 1e-9; m += moneyStep)
      svg += fmt::format(
          "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" class=\"grid\"/>"
          "<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"tick\" text-anchor=\"end\">{:.0f}</text>\n",
          kLeft, Y(m), kLeft + kPlotWidth, Y(m), kLeft - 6.0, Y(m) + 4.0, m);
  }

  void Marks(std::string& svg) const {
    for (const LevelAccount::Mark& mark : level_.marks) {
      const double x = X(mark.seconds);
      switch (mark.kind) {
        case LevelAccount::MarkKind::WaveStart:
          svg += fmt::format(
              "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" class=\"wave\"><title>{3}</title></line>\n",
              x, top_ + kTop, top_ + kTop + kPlotHeight, fmt::format("wave {}", mark.wave));
          break;
        case LevelAccount::MarkKind::Purchase:
          // The purchase dots sit in a row just inside the frame: the centre is 6 above the bottom
          // edge and the radius is 4. The label is a title element, which viewers commonly show as
          // a tooltip.
          svg += fmt::format(
              "<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"4\" class=\"purchase\"><title>{}</title></circle>\n", x,
              top_ + kTop + kPlotHeight - 6.0, Escaped(mark.label));
          break;
        case LevelAccount::MarkKind::Win:
          // The label ends at the line and runs to its left, so a win at the right edge does not
          // push text into the unbought column.
          svg += fmt::format(
              "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" class=\"win\"/>"
              "<text x=\"{0:.1f}\" y=\"{3:.1f}\" class=\"tick\" text-anchor=\"end\">{4}</text>\n",
              x, top_ + kTop, top_ + kTop + kPlotHeight, top_ + kTop - 4.0, Escaped(mark.label));
          break;
      }
    }
  }

  // The wallet holds its value until the next change, so the curve is drawn in steps.
  void Curve(std::string& svg) const {
    if (level_.money.empty()) return;
    svg += "<polyline class=\"money\" points=\"";
    double lastY = Y(level_.money.front().money);
    for (const LevelAccount::MoneyPoint& point : level_.money) {
      const double x = X(point.seconds);
      // Two vertices per change: first along at the old amount, then straight up or down to the
      // new one. For 10 at second 0 and 30 at second 5, the line stays at 10 until 5 and then
      // jumps. The first point has no earlier amount, so its two vertices coincide.
      svg += fmt::format("{:.1f},{:.1f} {:.1f},{:.1f} ", x, lastY, x, Y(point.money));
      lastY = Y(point.money);
    }
    // Carries the last amount on to the end of the level and closes the attribute opened before
    // the loop.
    svg += fmt::format("{:.1f},{:.1f}\"/>\n", X(level_.endSeconds), lastY);
  }

  void Unbought(std::string& svg) const {
    const double x = kLeft + kPlotWidth + 16.0;
    double y = top_ + kTop + 12.0;
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"head\">{}</text>\n", x, y,
                       level_.unbought.empty() ? "Everything bought" : "Left unbought (price)");
    // The cap keeps the list inside its panel. The heading is 52 below the top and rows are 16
    // apart, so row 14 is at 276 and the "more" line at 292, within 320. Twenty items give
    // fourteen rows and "and 6 more".
    const std::size_t shown = std::min(level_.unbought.size(), kUnboughtShown);
    for (std::size_t i = 0; i < shown; ++i) {
      y += 16.0;
      const LevelAccount::Unbought& item = level_.unbought[i];
      svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"tick\">{}: {}</text>\n", x, y, Escaped(item.name),
                         item.price);
    }
    if (level_.unbought.size() > shown)
      svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"tick\">and {} more</text>\n", x, y + 16.0,
                         level_.unbought.size() - shown);
  }

  const LevelAccount& level_;
  double top_;
  double seconds_ = 1.0;
  double money_ = 1.0;
};

}  // namespace

std::string BalanceReportSvg(const std::vector<LevelAccount>& levels) {
  // An empty list still gets the height of one panel, which holds the "No level was played" line.
  const double height = kPanelHeight * static_cast<double>(std::max<std::size_t>(levels.size(), 1));
  // Doubled braces in the style rules come out as single ones; fmt would take a single brace for a
  // placeholder.
  std::string svg = fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:.0f}\" height=\"{1:.0f}\" viewBox=\"0 0 {0:.0f} {1:.0f}\">\n"
      "<style>text{{font-family:sans-serif;font-size:12px;fill:#222}} .title{{font-size:14px;font-weight:bold}} "
      ".head{{font-weight:bold}} .frame{{fill:#fbfbf8;stroke:#888}} .grid{{stroke:#ddd}} "
      ".wave{{stroke:#7a9cc6;stroke-dasharray:4 3}} .win{{stroke:#2e8b57;stroke-width:2}} "
      ".purchase{{fill:#d9534f}} .money{{fill:none;stroke:#f0a30a;stroke-width:2}}</style>\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n",
      kWidth, height);
  if (levels.empty())
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"title\">No level was played</text>\n", kLeft, kTop);
  for (std::size_t i = 0; i < levels.size(); ++i) Panel(levels[i], kPanelHeight * static_cast<double>(i)).Draw(svg);
  svg += "</svg>\n";
  return svg;
}

// On success the error text is left as it was, so callers should go by the return value and read
// the text only after false.
bool WriteBalanceReport(const std::string& path, const std::vector<LevelAccount>& levels, std::string& error) {
  int errorNumber = 0;
  if (engine::Files::WriteFileAtomic(path, BalanceReportSvg(levels), &errorNumber)) return true;
  error = fmt::format("cannot write the balance report {}: {}", path, std::strerror(errorNumber));
  return false;
}
