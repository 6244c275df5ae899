/*
 * Checks the display tree's geometry and ordering: hit tests, bounds, size setters, the child list
 * and the order of drawing. Most tests build a small tree of fixture boxes, transform it, and
 * compare the results with numbers worked out by hand. Adding a child hands its ownership to the
 * container, and the raw pointer that comes back is used to move or query it afterwards. Child
 * order ties the later parts together, since the last child is drawn last and is also hit first.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/display/stage.h"
#include "engine/render/render_context.h"
#include "test_objects.h"

using eng::Container;
using eng::DisplayObject;
using eng::Point;
using eng::Rect;
using fixtures::Box;

namespace {

// The tolerance absorbs float error from sines and cosines, which rarely give whole numbers after
// a rotation.
void expectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Hit tests: a 100 x 50 box under one transform, probed at one stage point.

struct HitCase {
  const char* label;
  float x, y, pivotX, pivotY, scaleX, scaleY, rotation;
  Point probe;
  bool hit;
};
// GoogleTest finds this by argument lookup and prints the label in failure messages in place of
// the struct's raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.label; }

class HitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTest, FindsTheBoxExactlyWhereItIsDrawn) {
  const HitCase& c = GetParam();
  eng::Stage stage(800, 480);
  Box* b = stage.add(fixtures::box(100, 50));
  b->setPosition(c.x, c.y);
  b->setPivotX(c.pivotX);
  b->setPivotY(c.pivotY);
  b->setScaleX(c.scaleX);
  b->setScaleY(c.scaleY);
  b->setRotation(c.rotation);
  DisplayObject* got = stage.hitTest(c.probe);
  if (c.hit) {
    EXPECT_EQ(got, b) << c.label;
  } else {
    // A miss isn't compared with null, because a point that no child covers can still return the
    // stage itself.
    EXPECT_NE(got, b) << c.label;
  }
}

// Each probe can be checked by undoing the transform. For "rot90 below-left", (75, 150) lies (-25,
// 50) from the position; turned back by 90 degrees that is (50, 25), the box's centre. Position
// places the pivot, so with pivot (50, 25) and scale 2 the box spans x 100..300 and y 150..250.
// The left and top edges belong to the box while the right and bottom ones don't: x = 110 misses a
// box that starts at 10 and is 100 wide.
INSTANTIATE_TEST_SUITE_P(
    Transforms, HitTest,
    ::testing::Values(
        // label,                    x,   y,  px, py,  sx, sy, rot, probe,        hit
        HitCase{"plain inside", 10, 20, 0, 0, 1, 1, 0, {15, 25}, true},
        HitCase{"plain left of it", 10, 20, 0, 0, 1, 1, 0, {9, 25}, false},
        HitCase{"plain last pixel", 10, 20, 0, 0, 1, 1, 0, {109.9f, 69.9f}, true},
        HitCase{"plain right edge", 10, 20, 0, 0, 1, 1, 0, {110, 25}, false},
        // Positive rotation turns clockwise on screen: the box hangs down and to the left.
        HitCase{"rot90 below-left", 100, 100, 0, 0, 1, 1, 90, {75, 150}, true},
        HitCase{"rot90 not below-right", 100, 100, 0, 0, 1, 1, 90, {125, 150}, false},
        HitCase{"rot90 not above", 100, 100, 0, 0, 1, 1, 90, {75, 90}, false},
        HitCase{"rot-90 above-right", 100, 100, 0, 0, 1, 1, -90, {125, 50}, true},
        // About its centre.
        HitCase{"pivot rot90 tall part", 200, 200, 50, 25, 1, 1, 90, {210, 240}, true},
        HitCase{"pivot rot90 not wide part", 200, 200, 50, 25, 1, 1, 90, {240, 210}, false},
        HitCase{"pivot rot45 along its axis", 200, 200, 50, 25, 1, 1, 45, {230, 230}, true},
        HitCase{"pivot rot45 across it", 200, 200, 50, 25, 1, 1, 45, {230, 170}, false},
        HitCase{"pivot scale2 corner", 200, 200, 50, 25, 2, 2, 0, {110, 160}, true},
        HitCase{"pivot scale2 outside", 200, 200, 50, 25, 2, 2, 0, {90, 200}, false},
        HitCase{"pivot only shifts it", 200, 200, 50, 25, 1, 1, 0, {151, 176}, true},
        HitCase{"mirrored", 200, 100, 0, 0, -1, 1, 0, {150, 120}, true},
        HitCase{"mirrored not right", 200, 100, 0, 0, -1, 1, 0, {250, 120}, false},
        HitCase{"scale y 3", 0, 0, 0, 0, 1, 3, 0, {50, 140}, true},
        // Scaled to nothing (a pop-in tween's start): no point is on it.
        HitCase{"zero scale far", 0, 0, 0, 0, 0, 0, 0, {300, 300}, false},
        HitCase{"zero scale origin", 0, 0, 0, 0, 0, 0, 0, {0, 0}, false},
        HitCase{"zero scale x", 0, 0, 0, 0, 0, 1, 0, {300, 20}, false}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "rot-90 above-right" becomes
      // "rot_90_above_right". Labels must stay distinct after this replacement.
      std::string s = info.param.label;
      for (char& ch : s) {
        // The cast matters because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return s;
    });

TEST(Display, HitTestThroughANestedTransform) {
  eng::Stage stage(800, 480);
  auto* parent = stage.add(std::make_unique<Container>());
  parent->setPosition(400, 100);
  parent->setRotation(90);
  parent->setScale(2);
  Box* child = parent->add(fixtures::box(100, 50));
  // The parent maps its own (x, y) to stage (400 - 2y, 100 + 2x), so this offset along x moves the
  // child 20 units down the stage.
  child->setX(10);
  // In stage space the child covers x 300..400, y 120..320.
  EXPECT_EQ(stage.hitTest({350, 200}), child);
  // Ten units above the child's top edge at y 120, so the stage answers for the point.
  EXPECT_EQ(stage.hitTest({350, 110}), &stage);
  EXPECT_EQ(stage.hitTest({410, 200}), &stage);

  // The point is (35, 10) in the parent, which gives x = 400 - 20 and y = 100 + 70.
  const Point g = child->localToGlobal({25, 10});
  EXPECT_NEAR(g.x, 380, 1e-3f);
  EXPECT_NEAR(g.y, 170, 1e-3f);
  const Point back = child->globalToLocal(g);
  EXPECT_NEAR(back.x, 25, 1e-3f);
  EXPECT_NEAR(back.y, 10, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Bounds

TEST(Display, BoundsInOtherSpaces) {
  eng::Stage stage(800, 480);
  auto* screen = stage.add(std::make_unique<Container>());
  screen->setPosition(50, 0);
  Box* a = screen->add(fixtures::box(100, 50));
  a->setPosition(10, 20);
  Box* b = screen->add(fixtures::box(20, 20));
  b->setPosition(100, 100);
  b->setScale(2);

  expectRect(a->bounds(a), 0, 0, 100, 50);
  expectRect(a->bounds(screen), 10, 20, 100, 50);
  // With no target space given, the result matches the stage's: the screen's 50 is added to x.
  expectRect(a->bounds(nullptr), 60, 20, 100, 50);
  expectRect(a->bounds(&stage), 60, 20, 100, 50);
  // Both boxes share a parent, so b's transform is undone: (10 - 100) / 2 = -45 and (20 - 100) / 2
  // = -40, with the size halved by b's scale of 2.
  expectRect(a->bounds(b), -45, -40, 50, 25);  // a sibling's space
  // In the screen's space the children span x 10..140 and y 20..140; the screen's own offset then
  // moves x to 60.
  expectRect(screen->bounds(&stage), 60, 20, 130, 120);

  // Turned about its centre: a rotated box's bounds are the rectangle around its corners.
  a->setPivotX(50);
  a->setPivotY(25);
  a->setPosition(200, 200);
  a->setRotation(90);
  expectRect(a->bounds(screen), 175, 150, 50, 100);
  a->setRotation(45);
  // At 45 degrees both sides add the same share to each axis, so the enclosing square is 150 *
  // 0.7071, about 106, on a side.
  const float half = (100 + 50) * std::sqrt(0.5f) / 2;
  expectRect(a->bounds(screen), 200 - half, 200 - half, 2 * half, 2 * half);
}

TEST(Display, ContainerBoundsAreTheUnionOfItsChildren) {
  Container c;
  EXPECT_TRUE(c.localBounds().empty());
  Box* a = c.add(fixtures::box(10, 10));
  a->setPosition(-5, 30);
  Box* b = c.add(fixtures::box(20, 10));
  b->setPosition(40, 0);
  b->setScaleY(4);
  // The children span x -5..60 and y 0..40. Local bounds leave out the container's own position
  // and scale, which only enter width and height below.
  expectRect(c.localBounds(), -5, 0, 65, 40);
  c.setPosition(100, 100);
  c.setScale(0.5f);
  EXPECT_NEAR(c.width(), 32.5f, 1e-4f);
  EXPECT_NEAR(c.height(), 20, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// Size setters

TEST(Display, WidthAndHeightSetTheScale) {
  Box b(100, 50);
  b.setWidth(250);
  EXPECT_FLOAT_EQ(b.scaleX(), 2.5f);
  EXPECT_FLOAT_EQ(b.width(), 250);
  EXPECT_FLOAT_EQ(b.scaleY(), 1);
  b.setHeight(10);
  EXPECT_FLOAT_EQ(b.scaleY(), 0.2f);
  EXPECT_FLOAT_EQ(b.height(), 10);

  // A rotated object: the setter sizes it along its own axis.
  b.setRotation(90);
  // The setter divides by the unrotated size, 200 / 100 = 2, while the getters measure the turned
  // box. After a quarter turn the 200 therefore shows up as height, and the width is 50 * 0.2 =
  // 10.
  b.setWidth(200);
  EXPECT_FLOAT_EQ(b.scaleX(), 2);
  EXPECT_NEAR(b.height(), 200, 1e-3f);
  EXPECT_NEAR(b.width(), 10, 1e-3f);

  // From a zero scale the size still comes out right.
  Box z(40, 40);
  z.setScale(0);
  // The scale has to come from the local size, 80 / 40. Working from the current width would fail,
  // since that is 0 here.
  z.setWidth(80);
  EXPECT_FLOAT_EQ(z.scaleX(), 2);
}

TEST(Display, ZeroSizedObjectKeepsItsScale) {
  Box flat(0, 0);
  flat.setScaleX(1.5f);
  // No scale can stretch a zero size to 100, so the setters leave both scales as they were, with
  // no division by zero.
  flat.setWidth(100);
  flat.setHeight(100);
  EXPECT_EQ(flat.scaleX(), 1.5f);
  EXPECT_EQ(flat.scaleY(), 1);
  Container empty;
  empty.setWidth(10);
  EXPECT_EQ(empty.scaleX(), 1);
}

// ---------------------------------------------------------------------------------------------
// Child order

class ChildOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    // All four boxes sit at the same place, so a hit test among them is decided by order alone.
    for (const char* n : {"a", "b", "c", "d"}) root.add(fixtures::box(10, 10, n));
  }
  std::string order() const {
    std::string s;
    for (const auto& c : root.children()) s += c->name;
    return s;
  }
  DisplayObject* named(const char* n) const { return root.findByName(n); }
  Container root;
};

TEST_F(ChildOrder, AddAtPlacesAndClamps) {
  root.addChildAt(fixtures::box(10, 10, "x"), 1);
  EXPECT_EQ(order(), "axbcd");
  // An index past the end appends, and a negative one inserts at the front.
  root.addChildAt(fixtures::box(10, 10, "y"), 99);
  EXPECT_EQ(order(), "axbcdy");
  root.addChildAt(fixtures::box(10, 10, "z"), -3);
  EXPECT_EQ(order(), "zaxbcdy");
  // A null child is refused and the list stays at 4 + 3 entries.
  EXPECT_EQ(root.addChildAt(nullptr, 0), nullptr);
  EXPECT_EQ(root.numChildren(), 7);
}

TEST_F(ChildOrder, SetIndexMovesBothWays) {
  // The index is the child's place after the move: taking out "a" leaves "bcd", and putting it
  // back at 2 gives "bcad".
  root.setChildIndex(named("a"), 2);
  EXPECT_EQ(order(), "bcad");
  root.setChildIndex(named("d"), 0);
  EXPECT_EQ(order(), "dbca");
  root.setChildIndex(named("b"), 42);
  EXPECT_EQ(order(), "dcab");
  Box stranger;
  // An object that is not a child is ignored rather than adopted.
  root.setChildIndex(&stranger, 0);
  EXPECT_EQ(order(), "dcab");
  EXPECT_EQ(root.childIndex(&stranger), -1);
  EXPECT_EQ(root.childIndex(named("a")), 2);
}

TEST_F(ChildOrder, BringToTopDrawsLast) {
  root.bringToTop(named("b"));
  EXPECT_EQ(order(), "acdb");
  root.bringToTop(named("b"));
  EXPECT_EQ(order(), "acdb");
  // The last child also wins the hit test where they overlap.
  EXPECT_EQ(root.hitTest({5, 5}), named("b"));
}

TEST_F(ChildOrder, RemovedChildCanBeAddedElsewhere) {
  DisplayObject* c = named("c");
  // Removal hands ownership back to the caller, so c stays valid through out until the other
  // container takes it over.
  std::unique_ptr<DisplayObject> out = root.removeChild(c);
  ASSERT_EQ(out.get(), c);
  EXPECT_EQ(c->parent(), nullptr);
  EXPECT_EQ(order(), "abd");
  Container other;
  other.addChild(std::move(out));
  EXPECT_EQ(c->parent(), &other);
  // The child now lives in the other container. Asking root for it must return null and leave it
  // untouched there.
  EXPECT_EQ(root.removeChild(c), nullptr);  // not ours any more
  EXPECT_FALSE(root.destroyChild(c));
  named("a")->removeFromParent();
  EXPECT_EQ(order(), "bd");
}

// Records the texture of every draw call.
struct Recorder : eng::RenderBackend {
  std::vector<std::string> drawn;
  void drawBatch(const eng::Batch& b, const eng::Quad*) override { drawn.push_back(b.texture->label); }
};

TEST(Display, DrawnInChildOrderSkippingHiddenOnes) {
  Container tree;
  for (const char* n : {"a", "b", "c"}) {
    auto img = std::make_unique<eng::Image>(fixtures::blankTexture(4, 4, n));
    img->name = n;
    tree.addChild(std::move(img));
  }
  // The order is now b, c, a. With c at alpha 0 skipped, two draws remain.
  tree.bringToTop(tree.findByName("a"));
  tree.findByName("c")->setAlpha(0);
  Recorder rec;
  eng::RenderContext ctx(&rec, 800, 480);
  tree.render(ctx);
  // Quads are gathered into batches, so the pending ones must be sent out before the record is
  // read.
  ctx.flush();
  EXPECT_EQ(rec.drawn, (std::vector<std::string>{"b", "a"}));
}

// Rotations that cancel across nesting leave the box as tight as the picture: a container unites
// its children's own bounds, not the box of a rotated box (which would widen at every level).
TEST(Bounds, NestedRotationsThatCancelKeepTheBoxTight) {
  Container root;
  auto outer = std::make_unique<Container>();
  outer->setRotation(45);
  auto inner = fixtures::box(100, 10);
  inner->setRotation(-45);
  Container* o = root.add(std::move(outer));
  o->addChild(std::move(inner));
  // The two turns cancel, so the corners land back on 100 x 10. Boxing at each level would give a
  // square of about 78 first and then one of 110.
  const Rect r = o->bounds(&root);
  EXPECT_NEAR(r.x, 0, 1e-3);
  EXPECT_NEAR(r.y, 0, 1e-3);
  EXPECT_NEAR(r.width, 100, 1e-3);
  EXPECT_NEAR(r.height, 10, 1e-3);
  EXPECT_NEAR(o->width(), 100, 1e-3);
  EXPECT_NEAR(root.localBounds().height, 10, 1e-3);
}

}  // namespace
