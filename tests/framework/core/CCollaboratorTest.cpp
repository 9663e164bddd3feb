/*
 * Links small provider and dependent objects together and broadcasts through them to pin down who
 * is told, in what order, and what is left of the links afterwards. Each link is made by the
 * dependent through DependUpon and is visible from both ends, as HasProviders on one side and
 * HasDependents on the other. The cases then cancel links or destroy an end, sometimes from inside
 * a notice, and broadcast again to see who still hears.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Recorder.h"
#include "framework/core/ClassIds.h"

namespace c_collaborator_test {

TEST(CCollaboratorTest, BroadcastReachesDependentsInOrder) {
  CCollaborator provider;
  Recorder a, b, c;
  std::vector<Recorder*> order;
  for (Recorder* r : {&a, &b, &c}) {
    r->DependUpon(&provider);
    // The pointer r is captured by value because it changes with each pass of the loop, while
    // order is shared by reference so that all three callbacks append to one sequence.
    r->onNotice = [r, &order](CCollaborator*, long) { order.push_back(r); };
  }
  long value = 42;
  provider.BroadcastChange(2008, &value);
  EXPECT_EQ(order, (std::vector<Recorder*>{&a, &b, &c}));
  EXPECT_EQ(a.heard.front().provider, &provider);
  EXPECT_EQ(a.heard.front().value, 42);

  // A null info arrives as a pointer to 0.
  provider.BroadcastChange(2005, nullptr);
  for (Recorder* r : {&a, &b, &c}) EXPECT_EQ(r->heard.back().value, 0);
}

TEST(CCollaboratorTest, ADependentMayCancelItselfOrOthersDuringABroadcast) {
  // Both lists hold positions in r. With canceller 0 and cancelled 2, dependent 0 drops 2 before
  // its turn, so the first broadcast reaches only 0 and 1. With canceller 2 and cancelled 0,
  // dependent 0 has already heard the first one and is missing only from the second.
  struct Case {
    const char* why;
    int canceller;               // which dependent cancels during its notice
    int cancelled;               // whose dependency it cancels
    std::vector<int> notified;   // who hears the first broadcast
    std::vector<int> afterward;  // who hears a second one
  };
  const Case cases[] = {
      {"first cancels itself", 0, 0, {0, 1, 2}, {1, 2}},
      {"middle cancels itself", 1, 1, {0, 1, 2}, {0, 2}},
      {"last cancels itself", 2, 2, {0, 1, 2}, {0, 1}},
      {"first cancels a later one", 0, 2, {0, 1}, {0, 1}},
      {"last cancels an earlier one", 2, 0, {0, 1, 2}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CCollaborator provider;
    Recorder r[3];
    std::vector<int> heard;
    for (int i = 0; i < 3; ++i) {
      r[i].DependUpon(&provider);
      r[i].onNotice = [&, i](CCollaborator*, long) {
        heard.push_back(i);
        // The canceller may hear the second broadcast too, when the link it cancels is already
        // gone; HasProviders keeps it from cancelling twice.
        if (i == c.canceller && r[c.cancelled].HasProviders()) r[c.cancelled].CancelDependency(&provider);
      };
    }
    provider.BroadcastChange(1, nullptr);
    EXPECT_EQ(heard, c.notified);
    heard.clear();
    provider.BroadcastChange(2, nullptr);
    EXPECT_EQ(heard, c.afterward);
  }
}

TEST(CCollaboratorTest, TheOnlyDependentCancellingEndsTheBroadcastSafely) {
  CCollaborator provider;
  Recorder r;
  r.DependUpon(&provider);
  r.onNotice = [&](CCollaborator* p, long) { r.CancelDependency(p); };
  provider.BroadcastChange(1, nullptr);  // the provider's list goes away under the walk
  EXPECT_EQ(r.heard.size(), 1u);
  EXPECT_FALSE(r.HasProviders());
  provider.BroadcastChange(2, nullptr);
  EXPECT_EQ(r.heard.size(), 1u);
}

TEST(CCollaboratorTest, DestroyingEitherSideUnlinksBoth) {
  // The provider goes first: its dependents forget it.
  Recorder a, b;
  // Held by pointer so that the provider can be destroyed while a and b live on.
  auto provider = std::make_unique<Recorder>();
  a.DependUpon(provider.get());
  b.DependUpon(provider.get());
  b.DependUpon(&a);
  provider.reset();
  EXPECT_TRUE(a.HasProviders() == false);
  EXPECT_TRUE(b.HasProviders());  // b still depends on a
  a.BroadcastChange(7, nullptr);
  EXPECT_EQ(b.heard.size(), 1u);

  // The dependent goes first: the provider's list loses it and, when it was
  // the last, the list itself.
  Recorder p;
  auto d1 = std::make_unique<Recorder>();
  auto d2 = std::make_unique<Recorder>();
  d1->DependUpon(&p);
  d2->DependUpon(&p);
  d1.reset();
  EXPECT_TRUE(p.HasDependents());
  p.BroadcastChange(3, nullptr);
  EXPECT_EQ(d2->heard.size(), 1u);
  d2.reset();
  EXPECT_FALSE(p.HasDependents());
}

TEST(CCollaboratorTest, CancellingTheLastLinkEmptiesBothSides) {
  Recorder p, d;
  d.DependUpon(&p);
  d.DependUpon(&p);  // held twice
  d.CancelDependency(&p);
  EXPECT_TRUE(d.HasProviders());
  EXPECT_TRUE(p.HasDependents());
  // Two links were made and one cancelled, so exactly one notice arrives.
  p.BroadcastChange(1, nullptr);
  EXPECT_EQ(d.heard.size(), 1u);
  d.CancelDependency(&p);
  EXPECT_FALSE(d.HasProviders());
  EXPECT_FALSE(p.HasDependents());
}

TEST(CCollaboratorTest, CopiesStartUnlinkedAndKindsAreTested) {
  Recorder p, d;
  d.DependUpon(&p);
  std::unique_ptr<CCollaborator> copy(p.Copy());
  d.heard.clear();
  copy->BroadcastChange(1, nullptr);
  EXPECT_TRUE(d.heard.empty());
  EXPECT_EQ(p.GetBasedOn(kClassCCollaborator), static_cast<void*>(&p));
  EXPECT_EQ(p.GetBasedOn(kClassCArray), nullptr);
}

}  // namespace c_collaborator_test
