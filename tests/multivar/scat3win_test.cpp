// The 3-D scatter plot window driven as a user drives it: opened from the
// data window, its view commands and dialogs, the surface against R's lm
// with the same terms, the hidden-line rules on small fixtures, and the
// refusals that must leave the plot as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/fixed_pitch.h"
#include "common/message_log.h"
#include "core/numbers.h"
#include "framework/textwin.h"
#include "multivar/tbivwin.h"
#include "multivar/tscat3win.h"
#include "multivar_fixture.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/dc.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/testing.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace scat3win_test {

namespace {

using Values = std::vector<long double>;

using multivar_fixture::Message;

// Answers each modal dialog in turn by a function of the dialog; a dialog
// its answer leaves open is cancelled, as a user gives up.
struct Dialogs : MessageLog {
  using Answer = std::function<void(ui::Dialog&)>;
  explicit Dialogs(std::vector<Answer> answers) : answers_(std::move(answers)) {
    ui::Dialog::SetModalHook([this](ui::Dialog& d) {
      templates.push_back(d.Template().name);
      if (next_ >= answers_.size()) return d.ClickButton(2);
      answers_[next_++](d);
      if (!d.HasEnded()) {
        stayedOpen.push_back(d.Template().name);
        d.ClickButton(2);
      }
    });
  }
  ~Dialogs() { ui::Dialog::SetModalHook({}); }
  std::vector<std::string> templates;
  std::vector<std::string> stayedOpen;

 private:
  std::vector<Answer> answers_;
  std::size_t next_ = 0;
};

// Sets controls (lists and combos by item index, check boxes 0/1, edits by
// text), then presses a button.
Dialogs::Answer Set(std::vector<std::pair<int, std::string>> set, int button = 1) {
  return [set, button](ui::Dialog& d) {
    for (const auto& [id, text] : set) {
      ui::Control* c = d.GetItem(id);
      ASSERT_NE(c, nullptr) << id;
      if (c->Kind() == ui::ControlKind::kListBox || c->Kind() == ui::ControlKind::kComboBox)
        c->SetSelIndex(std::stoi(text));
      else if (c->Kind() == ui::ControlKind::kCheckBox)
        d.CheckDlgButton(id, std::stoi(text));
      else
        d.SetItemText(id, text);
    }
    d.ClickButton(button);
  };
}

// The TERMS answer that chooses exactly the terms of mask.
Dialogs::Answer Terms(unsigned mask) {
  std::vector<std::pair<int, std::string>> set;
  for (int i = 1; i < kSurfaceTermCount; ++i)
    set.push_back({270 + i, ((mask >> i) & 1u) ? "1" : "0"});
  return Set(set);
}

const Values& Ref(const std::string& key) {
  return multivar_fixture::ReferenceRow("view3d/surface_ref.tsv", key);
}

using multivar_fixture::Settle;

// A data window with the rows given (three columns x, y, z) and its 3-D
// plot A on them, opened through Stats > 3D plot A.
struct Plot3 {
  explicit Plot3(const std::vector<Real>& cells, Real dx = 0, Real dy = 0)
      : b(new TBivWin(nullptr, "data.fma")) {
    b->readFlag = false;
    b->writeFlag = false;
    b->Create();
    b->Show();
    b->MoveWindow(0, 0, 640, 420);
    std::vector<Real> shifted = cells;
    for (std::size_t i = 0; i + 2 < shifted.size(); i += 3) {
      shifted[i] += dx;
      shifted[i + 1] += dy;
    }
    b->Table().Assign(static_cast<int>(cells.size() / 3), 3, shifted, {});
    b->Table().SetDefaultHeadings();
    b->numberFormat.decimals = 12;
    b->numberFormat.width = 24;
    b->DataChanged(true, true);
    b->modified = false;
    Settle();
    Dialogs d({Set({{295, "0"}, {296, "1"}, {297, "2"}})});
    b->DispatchCommand(kCmScatter3First);
    Settle();
    w = b->Plot3Windows[0];
    if (w) w->MoveWindow(0, 0, 600, 480);
    Settle();
  }
  ~Plot3() {
    b->Destroy();
    delete b;
  }
  TScat3Win* operator->() const { return w; }
  TBivWin* b;
  TScat3Win* w = nullptr;
};

std::vector<Real> Trees() {
  std::vector<Real> cells;
  const Values &x = Ref("data.x"), &y = Ref("data.y"), &z = Ref("data.z");
  for (std::size_t i = 0; i < x.size(); ++i) cells.insert(cells.end(), {x[i], y[i], z[i]});
  return cells;
}

int Count(const Picture& p, PrimitiveRole role) {
  int n = 0;
  for (const Primitive& q : p.Items) n += q.role == role;
  return n;
}

}  // namespace

TEST(Scat3Win, OpensFromTheDataWindowAndRefusesEqualColumns) {
  Plot3 p(Trees());
  ASSERT_NE(p.w, nullptr);
  EXPECT_TRUE(p->IsVisible());
  EXPECT_EQ(p->GetCaption().rfind("scatter plot#1 [data", 0), 0u);
  EXPECT_EQ(p->points.Points.size(), 31u);
  EXPECT_TRUE(p.b->modified);
  EXPECT_TRUE(p->FitValid);
  {
    // Plot B with two equal columns: "duplicate", the dialog stays.
    Dialogs d({Set({{295, "0"}, {296, "0"}, {297, "2"}})});
    p.b->DispatchCommand(kCmScatter3First + 1);
    EXPECT_EQ(d.stayedOpen, std::vector<std::string>{"SCAT3"});
    EXPECT_EQ(d.messages, std::vector<std::string>{Message(msg::Duplicate)});
  }
  EXPECT_EQ(p.b->Plot3Windows[1], nullptr);
  // The close box hides the plot; showing it again keeps its view.
  p->DispatchCommand(cm3::Turn);
  const Point3 seen = p->view.Observer;
  ui::SimulateCloseBox(p.w);
  Settle();
  EXPECT_FALSE(p->IsVisible());
  p.b->DispatchCommand(kCmScatter3First);
  Settle();
  EXPECT_TRUE(p->IsVisible());
  EXPECT_EQ(p->view.Observer.x, seen.x);
  EXPECT_EQ(p->view.Observer.y, seen.y);
}

// Its Btns menu offers Text mode and Paste graphics: a new plot is in Text
// mode, so a right click writes a text.
TEST(Scat3Win, StartsInTextModeSoARightClickWritesAText) {
  Plot3 p(Trees());
  ASSERT_NE(p.w, nullptr);
  EXPECT_TRUE(p->IsMenuItemChecked(kCmTextMode));
  Dialogs d({Set({{211, "tree"}})});
  p->EvRButtonDown(ui::kMkRButton, {200, 150});
  EXPECT_EQ(d.templates, std::vector<std::string>{"NEWTEXT"});
  ASSERT_EQ(p->texts.size(), 1u);
  EXPECT_EQ(p->texts[0].Text(), "tree");
}

TEST(Scat3Win, OpensWhollyOnTheScreenWithItsFrame) {
  // A 1280 x 1024 screen whose window frames have 1-pixel borders: the
  // plot, two thirds of the height wide, opens against the right edge.
  const ui::ScreenMetrics screen{};
  const ui::FrameExtents frame{1, 24, 1, 1};
  ui::OverrideScreenMetrics(&screen);
  ui::OverrideFrameExtents(&frame);
  {
    TBivWin* b = new TBivWin(nullptr, "data.fma");
    b->readFlag = false;
    b->writeFlag = false;
    b->Create();
    b->Table().Assign(3, 3, {0, 0, 1, 1, 0, 2, 0, 1, 3}, {});
    b->DataChanged(true, true);
    b->modified = false;
    {
      Dialogs d({Set({{295, "0"}, {296, "1"}, {297, "2"}})});
      b->DispatchCommand(kCmScatter3First);
    }
    ASSERT_NE(b->Plot3Windows[0], nullptr);
    // The placement is the frame's corner and the window's own size.
    const ui::Placement r = b->Plot3Windows[0]->ui::Window::GetPlacement();
    EXPECT_LE(r.x + r.width + frame.left + frame.right, screen.width) << r.x << " " << r.width;
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.y + r.height + frame.top + frame.bottom, screen.height);
    b->Destroy();
    delete b;
  }
  ui::OverrideFrameExtents(nullptr);
  ui::OverrideScreenMetrics(nullptr);
}

TEST(Scat3Win, SurfaceCoefficientsResidualsAndInterpolationAgreeWithR) {
  Plot3 p(Trees());
  ASSERT_NE(p.w, nullptr);
  const struct {
    const char* key;
    unsigned mask;
  } fits[] = {{"plane", 7}, {"quadratic", 63}, {"x3y", 7 | (1u << 11)}};
  for (const auto& f : fits) {
    SCOPED_TRACE(f.key);
    if (f.mask != p->TermMask) {
      Dialogs d({Terms(f.mask)});
      p->DispatchCommand(cm3::Variables);
      EXPECT_TRUE(d.messages.empty());
    }
    ASSERT_EQ(p->TermMask, f.mask);
    ASSERT_TRUE(p->FitValid);
    const Values& coef = Ref(std::string(f.key) + ".coef");
    std::size_t k = 0;
    for (int i = 0; i < kSurfaceTermCount; ++i) {
      if (!((f.mask >> i) & 1u)) {
        EXPECT_EQ(p->Coefficients[i], 0) << i;
        continue;
      }
      ASSERT_LT(k, coef.size());
      EXPECT_NEAR(static_cast<double>(p->Coefficients[i]), static_cast<double>(coef[k]),
                  1e-9 * std::fabs(static_cast<double>(coef[k])) + 1e-12)
          << i;
      ++k;
    }
    // Calc > Interpolate at a typed point, one coordinate an expression.
    std::string shown;
    {
      Dialogs d({[&](ui::Dialog& dlg) {
        dlg.SetItemText(211, "26/2");
        dlg.SetItemText(212, "76");
        dlg.ClickButton(91);
        shown = dlg.GetItemText(233);
        dlg.ClickButton(1);
      }});
      p->DispatchCommand(cm3::Interpolate);
      EXPECT_EQ(d.templates, std::vector<std::string>{"INTERP3"});
    }
    EXPECT_NEAR(std::stod(shown), static_cast<double>(Ref(std::string(f.key) + ".at")[0]), 1e-9);
  }
  // The text equation of the last fit names its terms.
  {
    MessageLog log;
    p->DispatchCommand(cm3::TextEquation);
    EXPECT_TRUE(log.messages.empty());
  }
  ASSERT_NE(p->DataWindow(), nullptr);
  EXPECT_TRUE(ShowsFixedPitch(*p->DataWindow()));
  const std::string text = p->DataWindow()->Text();
  EXPECT_NE(text.find("x^3y:"), std::string::npos) << text;
  EXPECT_NE(text.find("observations: 31\r\n"), std::string::npos) << text;
  // Each coefficient in the window's field width, after its padded name
  // and a blank more when positive.
  {
    const std::size_t at = text.find("\r\nx^3y:");
    ASSERT_NE(at, std::string::npos);
    const std::string line = text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
    const Real c = p->Coefficients[11];
    EXPECT_EQ(line, std::string("x^3y:   ") + (c > 0 ? " " : "") +
                        FormatFixed(c, p->numberFormat.width, p->numberFormat.decimals));
  }
  EXPECT_EQ(text.find("x^2:"), std::string::npos);
  // Calc > Residuals appends z - f(x, y) of every row to the data window.
  {
    Dialogs d({Set({{211, "fitres"}})});
    p->DispatchCommand(cm3::Residuals);
    EXPECT_TRUE(d.messages.empty());
  }
  const DataMatrix& t = p.b->Table();
  ASSERT_EQ(t.Cols(), 4);
  EXPECT_EQ(t.Record(3).heading, "fitres");
  const Values& resid = Ref("x3y.resid");
  for (int r = 0; r < t.Rows(); ++r)
    EXPECT_NEAR(static_cast<double>(t.At(r, 3)), static_cast<double>(resid[r]), 1e-9) << r;
  // The plot follows the new column.
  EXPECT_EQ(p->ColCount, 4);
}

TEST(Scat3Win, LargeOffsetsFitAsWellAsSmallOnes) {
  // x and y far from 0: the same residuals as the data near the origin.
  Plot3 p(Trees(), 1e4L, 2e4L);
  ASSERT_NE(p.w, nullptr);
  {
    Dialogs d({Terms(63)});
    p->DispatchCommand(cm3::Variables);
    EXPECT_TRUE(d.messages.empty());
  }
  ASSERT_TRUE(p->FitValid);
  Dialogs d({Set({{211, "r"}})});
  p->DispatchCommand(cm3::Residuals);
  const Values& resid = Ref("quadratic.resid");
  ASSERT_EQ(p.b->Table().Cols(), 4);
  for (int r = 0; r < p.b->Table().Rows(); ++r)
    EXPECT_NEAR(static_cast<double>(p.b->Table().At(r, 3)), static_cast<double>(resid[r]), 1e-6);
}

TEST(Scat3Win, RefusedTermsAndFailedFitsSaySoAndKeepWhatWasThere) {
  // Three points: the plane fits, the six terms of degree two cannot.
  Plot3 p({0, 0, 1, 1, 0, 2, 0, 1, 3});
  ASSERT_NE(p.w, nullptr);
  ASSERT_TRUE(p->FitValid);
  const auto plane = p->Coefficients;
  {
    // Only the constant: "make a selection", the dialog stays; Cancel then
    // leaves the terms and the surface as they were.
    Dialogs d({Terms(1)});
    p->DispatchCommand(cm3::Variables);
    EXPECT_EQ(d.stayedOpen, std::vector<std::string>{"TERMS"});
    EXPECT_EQ(d.messages, std::vector<std::string>{Message(msg::MakeSelection)});
  }
  EXPECT_EQ(p->TermMask, 7u);
  EXPECT_TRUE(p->FitValid);
  EXPECT_EQ(p->Coefficients, plane);
  {
    // The failed fit is not told by the term dialog; the reports say it.
    Dialogs d({Terms(63)});
    p->DispatchCommand(cm3::Variables);
    EXPECT_TRUE(d.messages.empty());
  }
  EXPECT_EQ(p->TermMask, 63u);
  EXPECT_FALSE(p->FitValid);
  p->DispatchCommand(cm3::ShowSurface);
  p->DispatchCommand(cm3::ShowResiduals);
  const Picture pic = p->BuildScene();
  EXPECT_EQ(Count(pic, PrimitiveRole::Face), 0);
  EXPECT_EQ(Count(pic, PrimitiveRole::Residual), 0);
  for (int cmd : {cm3::TextEquation, cm3::Interpolate}) {
    Dialogs d({});
    p->DispatchCommand(cmd);
    EXPECT_EQ(d.messages, std::vector<std::string>{Message(msg::NotEnoughVariation)});
    EXPECT_TRUE(d.templates.empty());
  }
  {
    Dialogs d({Set({})});
    p->DispatchCommand(cm3::Residuals);
    EXPECT_EQ(d.messages, std::vector<std::string>{Message(msg::NotEnoughVariation)});
  }
  EXPECT_EQ(p.b->Table().Cols(), 3);
}

TEST(Scat3Win, RotationTiltAndTheObserverDialog) {
  Plot3 p(Trees());
  ASSERT_NE(p.w, nullptr);
  const auto angle = [&] { return std::atan2(p->view.ObserverNorm.y, p->view.ObserverNorm.x); };
  const auto horizontal = [&] {
    return std::hypot(p->view.ObserverNorm.x, p->view.ObserverNorm.y);
  };
  const Real a0 = angle(), h0 = horizontal();
  ui::SimulateKeyPress(p.w, ui::kVkRight);
  Settle();
  EXPECT_NEAR(static_cast<double>(angle() - a0), M_PI / 30, 1e-12);
  EXPECT_NEAR(static_cast<double>(horizontal()), static_cast<double>(h0), 1e-12);
  p->DispatchCommand(cm3::Back);
  EXPECT_NEAR(static_cast<double>(angle()), static_cast<double>(a0), 1e-12);
  for (int i = 0; i < 200; ++i) p->DispatchCommand(cm3::RotateUp);
  EXPECT_GT(horizontal(), 0);
  EXPECT_TRUE(p->view.ViewValid);
  const Point3 before = p->view.Observer;
  const Point3 target = p->view.Target;
  const auto text = [](Real v) {
    std::ostringstream s;
    s.precision(20);
    s << static_cast<double>(v);
    return s.str();
  };
  {
    // Straight above the centre: refused, the observer stays.
    Dialogs d({Set({{211, text(target.x)}, {212, text(target.y)}, {213, "500"}})});
    p->DispatchCommand(cm3::ObserverCoords);
    EXPECT_EQ(d.templates, std::vector<std::string>{"OBS"});
    EXPECT_EQ(d.messages, std::vector<std::string>{Message(msg::OutOfBounds)});
  }
  {
    Dialogs d({Set({{211, "2+"}, {212, "0"}, {213, "0"}})});
    p->DispatchCommand(cm3::ObserverCoords);
    EXPECT_EQ(d.messages, std::vector<std::string>{Message(msg::CannotUnderstand)});
  }
  EXPECT_EQ(p->view.Observer.z, before.z);
  EXPECT_EQ(p->view.Observer.x, before.x);
  {
    Dialogs d({Set({{211, "100"}, {212, "20*PI"}, {213, "90"}})});
    p->DispatchCommand(cm3::ObserverCoords);
    EXPECT_TRUE(d.messages.empty());
  }
  EXPECT_EQ(p->view.Observer.x, 100);
  EXPECT_NEAR(static_cast<double>(p->view.Observer.y), 20 * M_PI, 1e-12);
  // Zoom in at full size stays at full size; out then Restore comes back.
  // A text placed on the figure moves with it; one tied to the frame stays.
  TextItem onFigure, onFrame;
  onFigure.box.xmin = 0.33L;
  onFigure.box.ymax = 0.22L;
  onFrame = onFigure;
  onFrame.tie = kTieFrame;
  p->texts = {onFigure, onFrame};
  p->DispatchCommand(107);
  EXPECT_EQ(p->view.ViewScale, 1);
  EXPECT_EQ(p->texts[0].box.xmin, 0.33L);
  p->DispatchCommand(106);
  EXPECT_LT(p->view.ViewScale, 1);
  EXPECT_NEAR(static_cast<double>(p->texts[0].box.xmin), 0.33 * p->view.ViewScale, 1e-15);
  EXPECT_NEAR(static_cast<double>(p->texts[0].box.ymax), 0.22 * p->view.ViewScale, 1e-15);
  EXPECT_EQ(p->texts[1].box.xmin, 0.33L);
  p->DispatchCommand(cm3::Restore);
  EXPECT_EQ(p->view.ViewScale, 1);
}

TEST(Scat3Win, APlaneHidesThePointBelowItAndNotTheOneAbove) {
  // A 5 x 5 grid on z = 0 and two points at (2, 2, -1) and (2, 2, 1): the
  // least-squares plane is z = 0 exactly.
  std::vector<Real> cells;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) cells.insert(cells.end(), {Real(i), Real(j), 0});
  cells.insert(cells.end(), {2, 2, -1, 2, 2, 1});
  Plot3 p(cells);
  ASSERT_NE(p.w, nullptr);
  ASSERT_TRUE(p->FitValid);
  {
    // Looking down on the plane from above one corner.
    Dialogs d({Set({{211, "12"}, {212, "10"}, {213, "8"}})});
    p->DispatchCommand(cm3::ObserverCoords);
    ASSERT_TRUE(d.messages.empty());
  }
  Point2 below, above;
  ASSERT_TRUE(ProjectPoint(p->view, {2, 2, -1}, below));
  ASSERT_TRUE(ProjectPoint(p->view, {2, 2, 1}, above));
  const auto shows = [&](Point2 at) {
    const Picture pic = p->BuildScene();
    for (const Primitive& q : pic.Items)
      if (q.role == PrimitiveRole::Point && std::fabs(q.a.x - at.x) < 1e-12 &&
          std::fabs(q.a.y - at.y) < 1e-12)
        return true;
    return false;
  };
  EXPECT_TRUE(shows(below));
  EXPECT_TRUE(shows(above));
  p->DispatchCommand(cm3::ShowSurface);
  EXPECT_GT(Count(p->BuildScene(), PrimitiveRole::Face), 0);
  EXPECT_FALSE(shows(below));
  EXPECT_TRUE(shows(above));
  p->DispatchCommand(cm3::Transparent);
  EXPECT_TRUE(shows(below));
  p->DispatchCommand(cm3::Transparent);
  // The box edges under the plane are cut where it covers them.
  const int whole = [&] {
    p->DispatchCommand(cm3::HideThings);
    const int n = Count(p->BuildScene(), PrimitiveRole::BoxEdge);
    p->DispatchCommand(cm3::HideThings);
    return n;
  }();
  EXPECT_EQ(whole, 12);
  const Picture hidden = p->BuildScene();
  EXPECT_TRUE(hidden.Complete);
  p->DispatchCommand(cm3::ShowResiduals);
  EXPECT_GT(Count(p->BuildScene(), PrimitiveRole::Residual), 0);
}

TEST(Scat3Win, APlotWithoutRowsDrawsAnEmptyBox) {
  Plot3 p(Trees());
  ASSERT_NE(p.w, nullptr);
  p->Inventory->restrictionColumns[0] = 2;
  p->Inventory->lowerBounds[0] = 1000;
  p->Inventory->upperBounds[0] = 2000;
  p->SelectPlot(0, true);
  EXPECT_TRUE(p->view.Empty);
  EXPECT_TRUE(p->points.Points.empty());
  const Picture pic = p->BuildScene();
  EXPECT_EQ(Count(pic, PrimitiveRole::Point), 0);
  EXPECT_EQ(Count(pic, PrimitiveRole::BoxEdge), 12);
  for (const Primitive& q : pic.Items)
    if (q.role == PrimitiveRole::BoxEdge) {
      EXPECT_TRUE(std::isfinite(q.a.x) && std::isfinite(q.a.y) && std::isfinite(q.b.x) &&
                  std::isfinite(q.b.y));
      EXPECT_LT(std::fabs(q.a.x) + std::fabs(q.a.y), 10);
    }
  // Painting it works too.
  p->RepaintPicture();
  Settle();
}

TEST(Scat3Win, TermsViewAndFlagsGoBackThroughTheDataFile) {
  Plot3 p(Trees());
  ASSERT_NE(p.w, nullptr);
  {
    Dialogs d({Terms(63)});
    p->DispatchCommand(cm3::Variables);
  }
  p->DispatchCommand(cm3::ShowSurface);
  p->DispatchCommand(cm3::ObserverOut);
  p->DispatchCommand(106);
  // Through the block's bytes, as the file carries it.
  ByteWriter out;
  EncodeScatter3Block(out, p->CollectSettings());
  ASSERT_EQ(out.Data().size(), kScatter3BlockSize);
  Scatter3Settings block;
  ByteReader in(out.Data());
  ASSERT_TRUE(DecodeScatter3Block(in, kWindowVersion, block));
  Plot3 q(Trees());
  ASSERT_NE(q.w, nullptr);
  q->ApplySettings(block);
  EXPECT_EQ(q->TermMask, 63u);
  EXPECT_TRUE(q->ShowSurface);
  EXPECT_EQ(q->view.Observer.x, p->view.Observer.x);
  EXPECT_EQ(q->view.ViewScale, p->view.ViewScale);
  Scatter3Settings want = p->CollectSettings(), got = q->CollectSettings();
  want.placement = got.placement = {};
  EXPECT_EQ(got, want);
  // A damaged block is refused whole.
  std::vector<std::uint8_t> bad(out.Data().begin(), out.Data().end() - 1);
  ByteReader cut(bad);
  EXPECT_FALSE(DecodeScatter3Block(cut, kWindowVersion, block));
}

TEST(Scat3Win, PointsBehindTheObserverAreLeftOut) {
  Plot3 p(Trees());
  ASSERT_NE(p.w, nullptr);
  {
    // Among the points, just beside the centre: half of them lie behind.
    Dialogs d({Set({{211, "13.5"}, {212, "76"}, {213, "30"}})});
    p->DispatchCommand(cm3::ObserverCoords);
    ASSERT_TRUE(d.messages.empty());
  }
  int inFront = 0;
  for (const Point3& q : p->points.Points) {
    Point2 at;
    inFront += ProjectPoint(p->view, q, at);
  }
  EXPECT_GT(inFront, 0);
  EXPECT_LT(inFront, 31);
  EXPECT_EQ(Count(p->BuildScene(), PrimitiveRole::Point), inFront);
}

TEST(Scat3Win, QStopsALongPicture) {
  std::vector<Real> cells;
  for (int i = 0; i < 3000; ++i) {
    const Real x = i % 50, y = i / 50;
    cells.insert(cells.end(), {x, y, x - y + ((i * 7919) % 13) - 6});
  }
  Plot3 p(cells);
  ASSERT_NE(p.w, nullptr);
  p->DispatchCommand(cm3::ShowSurface);
  p->DispatchCommand(cm3::ShowResiduals);
  ui::SimulateKeyPress(p.w, 'Q');
  const Picture pic = p->BuildScene();
  EXPECT_FALSE(pic.Complete);
  // Drawn, the stopped picture says so.
  ui::SimulateKeyPress(p.w, 'Q');
  ui::Bitmap bitmap(p->drawWidth, p->drawHeight);
  ui::BitmapDC dc(bitmap);
  p->DrawPicture(dc);
  EXPECT_TRUE(p->DrawingStopped);
  p->DispatchCommand(cm3::ShowResiduals);
  p->DrawPicture(dc);
  EXPECT_FALSE(p->DrawingStopped);
}

TEST(Scat3Win, InventoryAddsATripleF10SwitchesAndTheLastDeleteDropsThePlot) {
  Plot3 p(Trees());
  ASSERT_NE(p.w, nullptr);
  p->DispatchCommand(cm3::Inventory);
  ASSERT_NE(p->InventoryDialog, nullptr);
  TSPListDlg& d = *p->InventoryDialog;
  EXPECT_TRUE(d.IsVisible());
  {
    // The same column twice: "duplicate".
    MessageLog log;
    d.GetItem(292)->SetSelIndex(1);
    d.GetItem(293)->SetSelIndex(1);
    d.GetItem(294)->SetSelIndex(0);
    d.ClickButton(53);
    EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::Duplicate)});
  }
  d.GetItem(293)->SetSelIndex(2);
  d.ClickButton(53);
  ASSERT_EQ(p->Inventory->plotCount, 2);
  {
    // The same triple again: "duplicate", nothing added.
    MessageLog log;
    d.ClickButton(53);
    EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::Duplicate)});
    EXPECT_EQ(p->Inventory->plotCount, 2);
  }
  // Each line is "(x , y , z)".
  const std::string line = d.GetItem(291)->GetString(1);
  EXPECT_EQ(line, "(" + p->Heading(1) + " , " + p->Heading(2) + " , " + p->Heading(0) + ")");
  EXPECT_EQ(p->points.Points.size(), 62u);
  // The new triple is the active one: it fits Girth on Height and Volume.
  EXPECT_EQ(p->Inventory->activePlot, 1);
  EXPECT_TRUE(p->FitValid);
  EXPECT_EQ(Count(p->BuildScene(), PrimitiveRole::ActiveLegendText), 3);
  p->DispatchCommand(cm3::ActivePlot);
  EXPECT_EQ(p->Inventory->activePlot, 0);
  p->DispatchCommand(cm3::ActivePlot);
  EXPECT_EQ(p->Inventory->activePlot, 1);
  d.GetItem(291)->SetSelIndex(1);
  d.ClickButton(52);
  EXPECT_EQ(p->Inventory->plotCount, 1);
  d.ClickButton(52);
  Settle();
  EXPECT_EQ(p.b->Plot3Windows[0], nullptr);
  EXPECT_EQ(p.b->Table().plots[kPlotLetters], nullptr);
}

TEST(Scat3Win, ThePointListMarksTheChosenRowUntilItCloses) {
  Plot3 p(Trees());
  ASSERT_NE(p.w, nullptr);
  p->DispatchCommand(cm3::PointInventory);
  ASSERT_NE(p->PointDialog, nullptr);
  TPage3Dlg& d = *p->PointDialog;
  EXPECT_TRUE(d.IsVisible());
  EXPECT_TRUE(p->ShowHighlight);
  ui::Control* rows = d.GetItem(296);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->GetCount(), p->RowCount);
  rows->SetSelIndex(4);
  d.EvControlNotify(296, ui::kNotifySelChange);
  EXPECT_EQ(p->SelectedRow, 4);
  d.CmCancel();
  EXPECT_FALSE(d.IsVisible());
  EXPECT_FALSE(p->ShowHighlight);
}

}  // namespace scat3win_test
