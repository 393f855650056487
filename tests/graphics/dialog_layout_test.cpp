// The export and picture dialogs leave no empty band where controls stay
// hidden: the rows below close up and the dialog grows shorter, while the
// hidden controls remain for the code that addresses them.
#include <gtest/gtest.h>

#include <vector>

#include "graph_window.h"
#include "graphics/exportdlgs.h"
#include "platform/resources.h"

namespace {

const ui::ControlTemplate& Control(const ui::DialogTemplate& t, int id) {
  const ui::ControlTemplate* c = t.Find(id);
  EXPECT_NE(c, nullptr) << id;
  static const ui::ControlTemplate none;
  return c ? *c : none;
}

}  // namespace

TEST(DialogLayout, HiddenRowsCloseUp) {
  struct Case {
    const char* name;
    std::vector<int> hidden;
    int okY, height;  // dialog units
  };
  const Case cases[] = {
      // Nothing shown above the buttons: they move to the top margin.
      {"SVG", {231, 232, 211, 212, 271, 213, 234, 214}, 6, 28},
      // The size rows stay; the page rows below them go.
      {"SVG", {271, 213, 234, 214}, 48, 70},
      // Nothing hidden: the template as it stands.
      {"SVG", {}, 84, 106},
      {"PICTEX", {231, 213, 271, 214, 232, 215}, 114, 136},
      // The anchor list beside the picture buttons: the OK row moves up to
      // its usual distance below the last button.
      {"METADLG", {272, 299}, 88, 112},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ui::DialogTemplate t = ClosedUpTemplate(c.name, c.hidden);
    const ui::DialogTemplate& original = *ui::FindDialog(c.name);
    ASSERT_EQ(t.controls.size(), original.controls.size());
    EXPECT_EQ(Control(t, 1).y, c.okY);
    EXPECT_EQ(Control(t, 2).y, c.okY);
    EXPECT_EQ(t.cy, c.height);
    for (int id : c.hidden) EXPECT_TRUE(Control(t, id).Has("HIDDEN")) << id;
    // The shown controls stay in the dialog, in their columns.
    for (std::size_t i = 0; i < t.controls.size(); ++i) {
      const ui::ControlTemplate& a = t.controls[i];
      EXPECT_EQ(a.x, original.controls[i].x);
      if (a.Has("HIDDEN")) continue;
      EXPECT_GE(a.y, 0);
      EXPECT_LE(a.y + a.cy, t.cy);
    }
  }
}

// The dialogs pick what they never show from the window and the format: a
// window that pages its exports keeps its page row.
TEST(DialogLayout, ExportDialogsFollowTheWindow) {
  GraphWindow g(300, 200);
  g->pagingKind = 0;
  EXPECT_EQ(Control(TSVGDlg::Layout(*g.w, 0), 1).y, 6);   // EMF: nothing to set
  EXPECT_EQ(Control(TSVGDlg::Layout(*g.w, 2), 1).y, 48);  // SVG: its size
  g->pagingKind = 1;
  EXPECT_EQ(Control(TSVGDlg::Layout(*g.w, 2), 1).y, 84);
  g->pagingKind = 2;  // pages without parameter sets
  const ui::DialogTemplate pages = TSVGDlg::Layout(*g.w, 2);
  EXPECT_EQ(Control(pages, 1).y, 66);
  EXPECT_EQ(Control(pages, kIdPagesCheck).y, 44);
  g->pagingKind = 0;
  EXPECT_EQ(Control(TTeXDlg::Layout(*g.w), 1).y, 114);
}
