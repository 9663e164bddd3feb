/*
 * Checks the chains of drawing settings that a pane applies when it is prepared. Noting links
 * write their calls into the log shared with the test, so the expected text shows both which links
 * ran and in what order. The text environment is checked against the port's real settings instead.
 * The last test joins the two sides: preparing a pane runs its chain, and preparing another or
 * deleting the pane undoes it.
 */
#include "ViewFixture.h"
#include "framework/views/CEnvironment.h"
#include "framework/views/CTextEnvirons.h"
#include "framework/views/ViewClassIds.h"

namespace c_environs_test {

using namespace viewtest;

class Environs : public ViewTest {};

// A link that writes each call into a shared log.
class Noting : public CEnvirons {
 public:
  Noting(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
  // The copy has the same name and log, so calls on a copied chain show up under the same names.
  CEnvirons* Copy() override { return new Noting(name, log); }
  void Restore() override { log->push_back(name + ".restore"); }
  void PutBack() override { log->push_back(name + ".putBack"); }
  void DrawBefore(CPane*, Rect*) override { log->push_back(name + ".before"); }
  void DrawAfter(CPane*, Rect*) override { log->push_back(name + ".after"); }
  std::string name;
  std::vector<std::string>* log;
};

TEST_F(Environs, StateIsSetFrontToBackAndPutBackInReverse) {
  Noting chain("1", &log);
  chain.Append(new Noting("2", &log));
  chain.Append(new Noting("3", &log));
  chain.Setup();
  chain.Teardown();
  chain.Background(nullptr, nullptr);
  chain.Foreground(nullptr, nullptr);
  // The calls nest like brackets: the first link is put back last, after every link that was
  // applied on top of it.
  EXPECT_EQ(log, (std::vector<std::string>{"1.restore", "2.restore", "3.restore", "3.putBack", "2.putBack",
                                           "1.putBack", "1.before", "2.before", "3.before", "3.after", "2.after",
                                           "1.after"}));
}

TEST_F(Environs, ACopiedChainKeepsEveryLink) {
  Noting chain("1", &log);
  // A link of another class sits in the middle, to show that copying keeps each link's own type.
  chain.Append(new CEnvironment());
  chain.Append(new Noting("3", &log));
  Noting copy(chain);
  ASSERT_NE(copy.GetNext(), chain.GetNext());
  EXPECT_NE(copy.GetNext()->GetBasedOn(kClassCEnvironment), nullptr);
  ASSERT_NE(copy.GetNext()->GetNext(), nullptr);
  copy.Teardown();
  // The CEnvironment in the middle writes nothing to the log, so only the two Noting links appear.
  EXPECT_EQ(log, (std::vector<std::string>{"3.putBack", "1.putBack"}));
}

TEST_F(Environs, ATextEnvironmentScalesTheSizeAndGivesBackExactlyWhatItFound) {
  SetGUIScalePercent(150);
  win->Prepare();
  plat::TextFont(plat::kFontTimes);
  plat::TextSize(9);
  plat::TextFace(plat::bold);
  plat::TextMode(plat::srcCopy);
  // A pen size other than 1 by 1, so that the reset checked below is visible.
  plat::PenSize(4, 4);

  struct Case {
    bool putBack;
    short sizeAfter;
  };
  // At 150 percent, size 12 becomes 18. With putBack the port returns to the 9 it had, unscaled;
  // without it, 18 stays.
  const Case cases[] = {{true, 9}, {false, 18}};
  for (const Case& c : cases) {
    plat::TextSize(9);
    CTextEnvirons env(c.putBack);
    TextInfoRec info{plat::kFontCourier, 12, plat::italic, plat::srcOr};
    env.SetTextInfo(&info);
    env.Setup();
    EXPECT_EQ(plat::GetPortTextSize(win->port), 18);
    EXPECT_EQ(plat::GetPortTextFont(win->port), plat::kFontCourier);
    EXPECT_EQ(plat::GetPortTextFace(win->port), plat::italic);
    EXPECT_EQ(win->port->pen.pnSize, (Point{1, 1})) << "the pen is reset too";
    env.Teardown();
    EXPECT_EQ(plat::GetPortTextSize(win->port), c.sizeAfter) << "put back: " << c.putBack;
    if (c.putBack) {
      EXPECT_EQ(plat::GetPortTextFont(win->port), plat::kFontTimes);
      EXPECT_EQ(plat::GetPortTextFace(win->port), plat::bold);
      EXPECT_EQ(plat::GetPortTextMode(win->port), plat::srcCopy);
    }
  }
}

TEST_F(Environs, APaneSetsUpItsChainWhenPreparedAndPutsItBackWhenAnotherIs) {
  auto* a = new Probe(win, "A", 50, 50, 0, 0, nullptr);
  auto* b = new Probe(win, "B", 50, 50, 60, 0, nullptr);
  // Link 2 is added first and link 1 is then put in front of it, so the log follows the place in
  // the chain and not the time of adding.
  a->AppendEnvirons(new Noting("2", &log));
  a->PrependEnvirons(new Noting("1", &log));
  a->Prepare();
  a->Prepare();  // already prepared: nothing again
  b->Prepare();
  EXPECT_EQ(log, (std::vector<std::string>{"1.restore", "2.restore", "2.putBack", "1.putBack"}));

  log.clear();
  a->Prepare();
  // Deleting the prepared pane must still put its chain back, and must clear cPreparedView so that
  // it does not point to a deleted pane.
  delete a;
  EXPECT_EQ(log, (std::vector<std::string>{"1.restore", "2.restore", "2.putBack", "1.putBack"}));
  EXPECT_EQ(CView::cPreparedView, nullptr);
}

}  // namespace c_environs_test
