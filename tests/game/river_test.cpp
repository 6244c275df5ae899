/*
 * Checks the river from its geometry up to its pixels. Small helpers build two known chains, and
 * the first tests pin how a chain is sampled into points and shifted sideways. The shape tests
 * hand such chains to a River and compare its vertices, indices and texture coordinates with the
 * same sampling repeated in the test, which needs no GPU. The last group draws bands through a
 * headless host and reads colours back from captured frames. The order in which curve, texture and
 * thickness are set matters, since it decides how often the shape is built and which programs are
 * wanted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../engine/log_capture.h"
#include "Rivers/QuadricBezierCurve.h"
#include "Rivers/River.h"
#include "engine/display/container.h"
#include "engine/platform/headless_host.h"
#include "engine/display/custom_drawable.h"
#include "engine/render/gl_backend.h"
#include "engine/render/recording_backend.h"
#include "engine/render/shader_programs.h"
#include "engine/state/application.h"

namespace {

// The map's river as the map builds it, values already cut to whole numbers.
QuadricBezierCurve mapChain() {
  // Each add gives a node's position and then its control point, which bends the segment leaving
  // that node. The last node is added without one because no segment leaves it: five nodes make
  // four segments.
  QuadricBezierCurve c;
  c.add(259, -44, 341, 60);
  c.add(383, 116, 413, 246);
  c.add(387, 282, 400, 500);
  c.add(555, 437, 756, 451);
  c.add(801, 491);
  return c;
}

QuadricBezierCurve arch() {
  QuadricBezierCurve c;
  c.add(0, 0, 50, 100);
  c.add(100, 0);
  return c;
}

// The default tolerance only absorbs rounding in doubles. A tolerance of 0 asks for equal
// coordinates.
void expectPoint(const CurvePoint& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

double length(const CurvePoint& a, const CurvePoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Makes a repeating texture, opaque white unless pixels are given. Given pixels must hold w x h x
// 4 bytes, row by row in RGBA order.
eng::Texture plainTexture(int w, int h, std::vector<std::uint8_t> rgba = {}) {
  if (rgba.empty()) rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
  auto src = std::make_shared<eng::TextureSource>(w, h, std::move(rgba));
  // Along a river u grows past 1, so the source has to wrap for the picture to repeat instead of
  // ending after one texture width.
  src->repeat = true;
  return eng::Texture(src);
}

// ---------------------------------------------------------------------------------------------
// The Bezier chain.

TEST(BezierChain, SamplesEachSegmentFromItsStartAndClosesWithTheLastNode) {
  // Two steps give t = 0 and t = 0.5 on the segment, and the last node is then appended, hence
  // three points. A half is exact in binary, so no extra point appears here.
  const std::vector<CurvePoint> pts = arch().convertToPoints(2);
  ASSERT_EQ(pts.size(), 3u);
  expectPoint(pts[0], 0, 0);
  expectPoint(pts[1], 50, 50);
  expectPoint(pts[2], 100, 0);
}

TEST(BezierChain, PointCountsFollowTheSummedParameter) {
  struct Case {
    int nodes;
    double steps;  // <= 0: the default
    std::size_t points;
  };
  // 40 and 60 steps sum to just above 1 (s points a segment); 10 and 30 to just below (s + 1).
  for (const Case& c : {Case{5, 40, 161}, Case{2, 0, 61}, Case{2, 60, 61}, Case{3, 40, 81}, Case{2, 10, 12},
                        Case{2, 30, 32}, Case{5, 10, 45}}) {
    SCOPED_TRACE(std::to_string(c.nodes) + " nodes, " + std::to_string(c.steps) + " steps");
    QuadricBezierCurve chain;
    // Nodes stand 100 apart and alternate between y = 0 and y = 20, so the expected end point
    // follows from the node count: five nodes end at (400, 0), two at (100, 20).
    for (int i = 0; i < c.nodes; ++i) chain.add(100.0 * i, 20.0 * (i % 2), 100.0 * i + 50, 80);
    const auto pts = c.steps > 0 ? chain.convertToPoints(c.steps) : chain.convertToPoints();
    ASSERT_EQ(pts.size(), c.points);
    expectPoint(pts.front(), 0, 0);
    expectPoint(pts.back(), 100.0 * (c.nodes - 1), 20.0 * ((c.nodes - 1) % 2));
  }
}

TEST(BezierChain, TenStepsGiveAnExtraPointAlmostOnTheNextNode) {
  const auto pts = arch().convertToPoints(10);
  ASSERT_EQ(pts.size(), 12u);
  // The eleventh point is at t just below 1; the twelfth is the node itself.
  EXPECT_NEAR(pts[10].x, 100, 1e-6);
  EXPECT_NEAR(pts[10].y, 0, 1e-6);
  // The point must be close to the node but not equal to it. An exact match would mean that the
  // summed parameter had reached 1 and the count of 12 came about in another way.
  EXPECT_NE(pts[10].x, 100.0);
}

TEST(BezierChain, SideChainMovesPositionsAlongTheCurveNormalAndControlsAlongTheChord) {
  const QuadricBezierCurve chain = arch();
  // The first node leaves towards (50, 100), a unit direction of about (0.447, 0.894). Its normal
  // (dy, -dx) times 10 is (8.94, -4.47). The chord runs straight right, so the control moves by
  // (0, -10) from (50, 100) to (50, 90).
  const QuadricBezierCurve side = chain.offsetedCurve(10);
  ASSERT_EQ(side.nodes().size(), 2u);
  expectPoint(side.nodes()[0].position, 8.94427190999916, -4.47213595499958);
  expectPoint(side.nodes()[0].control, 50, 90);
  expectPoint(side.nodes()[1].position, 91.05572809000084, -4.47213595499958);
  // The last node starts no chord of its own, so its control, (0, 0) by default, moves by the
  // normal of the chord before it.
  expectPoint(side.nodes()[1].control, 0, -10);
  // The chain itself is untouched.
  expectPoint(chain.nodes()[0].position, 0, 0);
  expectPoint(chain.nodes()[1].control, 0, 0);
}

TEST(BezierChain, InnerNodeMovesAlongTheMeanOfItsTwoDirections) {
  // Travelling down into the node, then right out of it.
  QuadricBezierCurve chain;
  chain.add(0, 0, 100, 0);
  chain.add(100, 100, 200, 100);
  chain.add(200, 200);
  // The directions (0, 1) and (1, 0) average to the diagonal (0.707, 0.707), whose normal is
  // (0.707, -0.707). Times 10 x sqrt(2) that is (10, -10), which takes the node from (100, 100) to
  // (110, 90).
  const QuadricBezierCurve side = chain.offsetedCurve(10 * std::sqrt(2.0));
  expectPoint(side.nodes()[1].position, 110, 90);
  expectPoint(side.nodes()[1].control, 210, 90);  // along the normal of node 1 -> node 2
}

TEST(BezierChain, PositiveDistanceIsLeftOfTravelOnScreen) {
  struct Case {
    double x0, y0, x1, y1;
    double dx, dy;  // where +10 moves the first node
  };
  // Right: up. Down: right (screen y grows downwards). Left: down. Up: left.
  for (const Case& c : {Case{0, 0, 100, 0, 0, -10}, Case{0, 0, 0, 100, 10, 0}, Case{100, 0, 0, 0, 0, 10},
                        Case{0, 100, 0, 0, -10, 0}}) {
    QuadricBezierCurve chain;
    // The control sits halfway between the nodes, which makes the segment straight, so the curve's
    // normal and the chord's normal agree and the expected shift is a plain axis step.
    chain.add(c.x0, c.y0, (c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2);
    chain.add(c.x1, c.y1);
    expectPoint(chain.offsetedCurve(10).nodes()[0].position, c.x0 + c.dx, c.y0 + c.dy);
    expectPoint(chain.offsetedCurve(-10).nodes()[0].position, c.x0 - c.dx, c.y0 - c.dy);
  }
}

TEST(BezierChain, FiveNodeChainAndItsSidesSampleAlike) {
  const QuadricBezierCurve chain = mapChain();
  const auto centre = chain.convertToPoints(40);
  ASSERT_EQ(centre.size(), 161u);
  expectPoint(centre.front(), 259, -44);
  expectPoint(centre.back(), 801, 491);
  // Both edges of a river are side chains at opposite distances and are joined point by point, so
  // a shift must not change the number of samples. Distance 0 is included as the chain's own path.
  for (double d : {-100.0, -3.5, 0.0, 42.0, 100.0}) {
    EXPECT_EQ(chain.offsetedCurve(d).convertToPoints(40).size(), 161u) << d;
  }
}

TEST(BezierChain, LastNodeControlBendsNothing) {
  QuadricBezierCurve a = mapChain();
  QuadricBezierCurve b = mapChain();
  // The control is far off the map, so any influence on the sampled points would show at once. The
  // comparison below uses tolerance 0 for the same reason.
  b.nodes().back().control = {-5000, 7000};
  for (double d : {0.0, -100.0, 100.0}) {
    SCOPED_TRACE(d);
    const auto pa = a.offsetedCurve(d).convertToPoints(40);
    // Shifted copies are compared as well as the chain itself, because the shift works out normals
    // from controls and could let the last one in.
    const auto pb = b.offsetedCurve(d).convertToPoints(40);
    ASSERT_EQ(pa.size(), pb.size());
    for (std::size_t i = 0; i < pa.size(); ++i) expectPoint(pb[i], pa[i].x, pa[i].y, 0);
  }
}

TEST(BezierChain, AddReturnsTheNodeAndNodesIsTheListItself) {
  QuadricBezierCurve chain;
  // The returned reference is kept across 50 further adds, so the nodes need storage that does not
  // move them when it grows. A plain vector of nodes would leave it dangling.
  CurveNode& first = chain.add(1, 2);
  expectPoint(first.control, 0, 0);
  CurveNode& second = chain.add(3, 4, 5, 6);
  for (int i = 0; i < 50; ++i) chain.add(i, i);
  first.control = {7, 8};  // still the node in the chain after more were added
  expectPoint(chain.nodes()[0].control, 7, 8);
  expectPoint(second.control, 5, 6);
  chain.nodes()[1].position = {30, 40};
  // Two steps give two points a segment, so index 2 is the start of the second segment, which is
  // node 1 at its new position.
  expectPoint(chain.convertToPoints(2)[2], 30, 40);
}

TEST(BezierChain, TooShortChainsAndBadStepCountsGiveNoPoints) {
  QuadricBezierCurve chain;
  EXPECT_TRUE(chain.convertToPoints().empty());
  // One node makes no segment and so yields no points, yet shifting the chain must still work and
  // keep that node.
  chain.add(5, 5, 6, 6);
  EXPECT_TRUE(chain.convertToPoints().empty());
  ASSERT_EQ(chain.offsetedCurve(10).nodes().size(), 1u);
  chain.add(10, 10);
  EXPECT_TRUE(chain.convertToPoints(0).empty());
  EXPECT_TRUE(chain.convertToPoints(-3).empty());
  // NaN compares false with everything, so a check written as "steps <= 0" would let it through.
  // It has to end in an empty list like zero and negative counts.
  EXPECT_TRUE(chain.convertToPoints(std::nan("")).empty());
}

// ---------------------------------------------------------------------------------------------
// The river's shape, without a GPU.

struct V {
  float x, y, r, g, b, a, u, v;
};
V vertex(const River& r, int i) {
  // Vertices are packed without gaps, so vertex i starts at i times the stride. The index must be
  // below numVertices(), as nothing is checked here.
  const float* p = &r.vertexData()[static_cast<std::size_t>(i) * River::FLOATS_PER_VERTEX];
  return {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]};
}

TEST(RiverShape, MapChainGivesTheBandOfItsTwoEdges) {
  River r;
  r.setCurve(mapChain());
  // Four segments at 40 steps give 161 points an edge, so 322 vertices. The 160 quads between
  // neighbouring pairs give 320 triangles and 960 indices.
  ASSERT_EQ(r.numVertices(), 322);
  EXPECT_EQ(r.numTriangles(), 320);
  ASSERT_EQ(r.indexData().size(), 960u);
  ASSERT_EQ(r.vertexData().size(), 322u * River::FLOATS_PER_VERTEX);
  ASSERT_NE(r.vertexBuffer(), nullptr);
  ASSERT_NE(r.indexBuffer(), nullptr);
  EXPECT_EQ(r.vertexBuffer()->vertexCount(), 322);
  EXPECT_EQ(r.indexBuffer()->count(), 960);

  // The default half width is 100. The edge at -100 supplies the even vertices with v = 0 and the
  // edge at +100 the odd ones with v = 1.
  const auto right = mapChain().offsetedCurve(-100).convertToPoints(River::QUALITY);
  const auto left = mapChain().offsetedCurve(100).convertToPoints(River::QUALITY);
  for (int i = 0; i < 161; ++i) {
    SCOPED_TRACE(i);
    const V a = vertex(r, 2 * i), b = vertex(r, 2 * i + 1);
    // Vertices are stored as floats while the expected points are doubles, so the tolerance is far
    // wider than in the chain tests.
    EXPECT_NEAR(a.x, right[i].x, 1e-3);
    EXPECT_NEAR(a.y, right[i].y, 1e-3);
    EXPECT_NEAR(b.x, left[i].x, 1e-3);
    EXPECT_NEAR(b.y, left[i].y, 1e-3);
    EXPECT_EQ(a.v, 0);
    EXPECT_EQ(b.v, 1);
    EXPECT_EQ(a.u, 0) << "no texture, no u";
    for (const V& w : {a, b}) {
      EXPECT_EQ(w.r, 1);
      EXPECT_EQ(w.g, 1);
      EXPECT_EQ(w.b, 1);
      EXPECT_EQ(w.a, 1);
    }
  }
  // The band is 200 wide across its first node.
  EXPECT_NEAR(std::hypot(vertex(r, 1).x - vertex(r, 0).x, vertex(r, 1).y - vertex(r, 0).y), 200, 1e-3);

  // Each quad takes vertices 2i to 2i + 3 as two triangles: for i = 0 these are 0, 1, 2 and 2, 3,
  // 1. The next quad starts at 2 and shares the pair 2, 3.
  const std::vector<std::uint16_t> head = {0, 1, 2, 2, 3, 1, 2, 3, 4, 4, 5, 3};
  EXPECT_EQ(std::vector<std::uint16_t>(r.indexData().begin(), r.indexData().begin() + 12), head);
  // The last quad starts at vertex 318 and ends at 321, the highest valid index, so the strip
  // neither stops short nor runs past the data.
  const std::vector<std::uint16_t> tail = {318, 319, 320, 320, 321, 319};
  EXPECT_EQ(std::vector<std::uint16_t>(r.indexData().end() - 6, r.indexData().end()), tail);
  EXPECT_EQ(r.shaderProgramName(), "river");
}

TEST(RiverShape, TextureCoordinatesCountTheMeanEdgeLengthInTextureWidths) {
  River r;
  r.setCurve(mapChain());
  r.setTexture(plainTexture(512, 256));
  EXPECT_EQ(r.shaderProgramName(), "river_textured");
  const auto right = mapChain().offsetedCurve(-100).convertToPoints(River::QUALITY);
  const auto left = mapChain().offsetedCurve(100).convertToPoints(River::QUALITY);
  double u = 0;
  EXPECT_EQ(vertex(r, 0).u, 0);
  EXPECT_EQ(vertex(r, 1).u, 0);
  for (int i = 1; i < 161; ++i) {
    // The two edges differ in length in a bend, so u advances by their mean. A step of 60 on one
    // edge and 68 on the other adds 128 / 1024 = 0.125.
    u += (length(right[i - 1], right[i]) + length(left[i - 1], left[i])) / (2 * 512.0);
    ASSERT_NEAR(vertex(r, 2 * i).u, u, 1e-4) << i;
    ASSERT_EQ(vertex(r, 2 * i + 1).u, vertex(r, 2 * i).u) << "both edges share u";
  }
  EXPECT_GT(u, 1) << "the map's river repeats its texture more than once";
}

TEST(RiverShape, ThicknessAndTextureBeforeTheCurveWaitForIt) {
  River r;
  r.setThickness(30);
  r.setTexture(plainTexture(64, 16));
  // Without a curve there is nothing to build, so the setters only keep their values and no
  // buffers exist yet.
  EXPECT_EQ(r.numVertices(), 0);
  EXPECT_EQ(r.shapeBuilds(), 0);
  EXPECT_EQ(r.vertexBuffer(), nullptr);
  EXPECT_EQ(r.curve(), nullptr);

  r.setCurve(arch());
  EXPECT_EQ(r.shapeBuilds(), 1);
  EXPECT_EQ(r.numVertices(), 82);  // 41 points an edge at 40 steps
  // Thickness counts from the centre line to one edge, so 30 gives a band 60 wide.
  EXPECT_NEAR(std::hypot(vertex(r, 1).x - vertex(r, 0).x, vertex(r, 1).y - vertex(r, 0).y), 60, 1e-4);
  EXPECT_GT(vertex(r, 2).u, 0) << "the texture set before counts";
  EXPECT_EQ(r.shaderProgramName(), "river_textured");
}

TEST(RiverShape, EveryChangeButTheOffsetRebuilds) {
  River r;
  r.setCurve(arch());
  const std::uint64_t firstBuffer = r.vertexBuffer()->gpuData()->id;
  EXPECT_EQ(r.shapeBuilds(), 1);
  r.setThickness(20);
  EXPECT_EQ(r.shapeBuilds(), 2);
  r.setTexture(plainTexture(32, 32));
  EXPECT_EQ(r.shapeBuilds(), 3);
  // Setting the curve, the thickness and the texture each built the shape once, and the buffer id
  // must differ from that of the first build.
  EXPECT_NE(r.vertexBuffer()->gpuData()->id, firstBuffer) << "new buffers with each shape";

  const std::vector<float> before = r.vertexData();
  const std::uint64_t buffer = r.vertexBuffer()->gpuData()->id;
  const std::uint64_t version = r.vertexBuffer()->gpuData()->version;
  // The offset is changed while the river flows, so it must leave vertices, buffer id and buffer
  // version alone. Negative values and values above 1 are kept as given.
  for (double off : {0.5, 3.0, -1.25}) r.setTextureOffset(off);
  EXPECT_DOUBLE_EQ(r.textureOffset(), -1.25);
  EXPECT_EQ(r.shapeBuilds(), 3);
  EXPECT_EQ(r.vertexData(), before);
  EXPECT_EQ(r.vertexBuffer()->gpuData()->id, buffer);
  EXPECT_EQ(r.vertexBuffer()->gpuData()->version, version) << "the flow uploads nothing";
}

TEST(RiverShape, ProgramsAreRegisteredByNameOnlyWhenMissing) {
  eng::ShaderPrograms registry;  // needs no GPU to take sources
  River a;
  a.setCurve(arch());
  // Setting the curve on an untextured river asks for the plain program, and the texture set later
  // adds the textured one. The river remembers both until registerPrograms hands them over.
  a.setTexture(plainTexture(16, 16));  // curve first, then texture: both programs wanted
  a.registerPrograms(registry);
  EXPECT_TRUE(registry.has("river"));
  EXPECT_TRUE(registry.has("river_textured"));
  EXPECT_EQ(registry.size(), 2u);

  River b;
  b.setCurve(mapChain());
  b.registerPrograms(registry);
  EXPECT_EQ(registry.size(), 2u) << "shared by every river";

  eng::ShaderPrograms other;
  // The reverse order builds the shape only once, with the texture already in place, so the plain
  // program is not asked for.
  River c;
  c.setTexture(plainTexture(16, 16));
  c.setCurve(arch());  // the texture was already there: only the textured program
  c.registerPrograms(other);
  EXPECT_FALSE(other.has("river"));
  EXPECT_TRUE(other.has("river_textured"));

  River empty;
  empty.registerPrograms(other);
  EXPECT_EQ(other.size(), 1u) << "a river without a curve asks for nothing";
}

TEST(RiverShape, BoundsHoldEveryVertexInTheSpaceAskedFor) {
  eng::Container root;
  auto* r = root.add(std::make_unique<River>());
  // With no vertices the bounds must be an empty rectangle at the origin. Taking a minimum and
  // maximum over nothing would leave their huge starting values instead.
  EXPECT_TRUE(r->localBounds().empty());
  EXPECT_EQ(r->localBounds().x, 0);
  EXPECT_EQ(r->localBounds().y, 0);

  r->setCurve(mapChain());
  const eng::Rect b = r->localBounds();
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (int i = 0; i < r->numVertices(); ++i) {
    const V v = vertex(*r, i);
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  }
  EXPECT_FLOAT_EQ(b.x, minX);
  EXPECT_FLOAT_EQ(b.y, minY);
  EXPECT_FLOAT_EQ(b.right(), maxX);
  EXPECT_FLOAT_EQ(b.bottom(), maxY);
  EXPECT_LT(b.y, -44) << "the band reaches above its first node";
  EXPECT_GT(b.right(), 801) << "and past its last";

  r->setPosition(10, -20);
  r->setScale(2);
  // Bounds in the parent's space include the river's own position and scale: a local x of b.x
  // becomes 10 + 2 x b.x. Bounds in its own space, checked below, leave both out.
  const eng::Rect inRoot = r->bounds(&root);
  EXPECT_NEAR(inRoot.x, 10 + 2 * b.x, 1e-3);
  EXPECT_NEAR(inRoot.y, -20 + 2 * b.y, 1e-3);
  EXPECT_NEAR(inRoot.width, 2 * b.width, 1e-3);
  const eng::Rect own = r->bounds(r);
  EXPECT_NEAR(own.x, b.x, 1e-3);
  EXPECT_NEAR(own.width, b.width, 1e-3);
}

TEST(RiverShape, WithoutAGpuItLogsOnceAndTheFrameGoesOn) {
  LogCapture log;
  eng::Container root;
  auto* empty = root.add(std::make_unique<River>());
  empty->name = "dry";
  // Texture and blend mode are set so that only the lack of a curve keeps this river from drawing.
  empty->setTexture(plainTexture(8, 8));
  empty->setBlendMode(eng::BlendMode::Add);
  auto* r = root.add(std::make_unique<River>());
  r->name = "wet";
  r->setCurve(arch());
  eng::RecordingBackend rec;
  // Three frames are drawn to show that the message comes once for the river and not once a frame.
  for (int frame = 0; frame < 3; ++frame) {
    eng::RenderContext ctx(&rec, 800, 480);
    root.render(ctx);
    ctx.flush();
  }
  ASSERT_EQ(log.lines.size(), 1u) << "the river without a curve draws nothing, so it has nothing to report";
  EXPECT_NE(log.lines[0].find("\"wet\""), std::string::npos);
}

TEST(RiverShape, NewContextRemakesBuffersFromKeptDataAndReleaseEndsIt) {
  River r;
  r.setCurve(mapChain());
  r.setTexture(plainTexture(64, 64));
  const std::vector<float> data = r.vertexData();
  const std::uint64_t buffer = r.vertexBuffer()->gpuData()->id;

  // The event stands for a fresh GL context, in which the old buffers no longer exist. New ones
  // must be filled from the arrays the river keeps in memory.
  eng::Event created(eng::events::kContextCreated);
  r.dispatchEvent(created);
  // The two builds come from setting the curve and the texture, and the new context adds none.
  EXPECT_EQ(r.shapeBuilds(), 2) << "the vertices are not computed again";
  EXPECT_NE(r.vertexBuffer()->gpuData()->id, buffer);
  EXPECT_EQ(r.vertexBuffer()->data(), data);
  EXPECT_EQ(r.indexBuffer()->data(), r.indexData());

  River empty;
  empty.dispatchEvent(created);
  EXPECT_EQ(empty.vertexBuffer(), nullptr) << "a river without a curve ignores a new context";

  r.release();
  EXPECT_TRUE(r.released());
  EXPECT_EQ(r.vertexBuffer(), nullptr);
  EXPECT_EQ(r.indexBuffer(), nullptr);
  // Sending the event after release shows that the listener is gone. If it still ran, it would
  // create buffers that nobody releases again.
  r.dispatchEvent(created);
  EXPECT_EQ(r.vertexBuffer(), nullptr) << "released: no longer listening";
}

// ---------------------------------------------------------------------------------------------
// On the GPU (SDL's offscreen driver); skipped where no GL context can be made.

class RiverGpu : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty capture is taken as a missing context, so the tests are skipped rather than failed
    // on such machines.
    if (host_.capture().empty()) GTEST_SKIP() << "no GL context through SDL's offscreen driver";
  }
  // A straight band along y = 200 from x = 0 to x = 256, 40 wide: its left edge (v = 1) on top.
  River* band(eng::Texture tex = {}) {
    auto* r = app_.stage().add(std::make_unique<River>());
    QuadricBezierCurve c;
    c.add(0, 200, 128, 200);
    c.add(256, 200);
    // Thickness and texture come before the curve, so the shape is built once and a textured band
    // never asks for the plain program.
    r->setThickness(20);
    if (tex.valid()) r->setTexture(tex);
    r->setCurve(c);
    return r;
  }
  // Red over the first half of each 64-pixel repeat, green over the second.
  static eng::Texture stripes() {
    std::vector<std::uint8_t> px;
    // With 64-pixel repeats the 256-pixel band runs from u = 0 to u = 4. Both rows are alike, so v
    // has no effect on the colour.
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 64; ++x) {
        const bool red = x < 32;
        px.insert(px.end(), {static_cast<std::uint8_t>(red ? 255 : 0), static_cast<std::uint8_t>(red ? 0 : 255), 0, 255});
      }
    }
    return plainTexture(64, 2, px);
  }
  static void expectColour(const eng::Snapshot& s, int x, int y, int r, int g, int b, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(x >= 0 && y >= 0 && x < s.width && y < s.height);
    // The tolerance of 4 levels allows for rounding in blending and in the driver.
    EXPECT_NEAR(s.at(x, y, 0), r, 4);
    EXPECT_NEAR(s.at(x, y, 1), g, 4);
    EXPECT_NEAR(s.at(x, y, 2), b, 4);
  }
  // The host is built from the application, so the application must be declared first. Members are
  // destroyed in reverse order, so it also outlives the host.
  eng::Application app_;
  eng::HeadlessHost host_{app_, 800, 480};
};

TEST_F(RiverGpu, PlainBandIsWhiteFadedByItsAlpha) {
  River* r = band();
  r->setAlpha(0.5f);
  const eng::Snapshot s = host_.capture();
  ASSERT_FALSE(s.empty());
  expectColour(s, 100, 200, 128, 128, 128, "inside, half alpha over black");
  // The band covers y = 180 to 220, so 185 lies just inside it and 225 just outside.
  expectColour(s, 100, 185, 128, 128, 128, "near the top edge");
  expectColour(s, 100, 225, 0, 0, 0, "below the band");
  expectColour(s, 300, 200, 0, 0, 0, "past its end");
}

TEST_F(RiverGpu, TextureRepeatsAlongTheBandAndFlowsTowardsTheLastNode) {
  River* r = band(stripes());
  eng::Snapshot s = host_.capture();
  ASSERT_FALSE(s.empty());
  expectColour(s, 16, 200, 255, 0, 0, "first repeat, red half");
  expectColour(s, 48, 200, 0, 255, 0, "first repeat, green half");
  expectColour(s, 80, 200, 255, 0, 0, "second repeat, red half");

  // At x = 16, u is 0.25. Taking off the offset gives -0.25, which wraps to 0.75, the green half.
  r->setTextureOffset(0.5);  // half a texture width downstream
  s = host_.capture();
  expectColour(s, 16, 200, 0, 255, 0, "red has moved on");
  expectColour(s, 48, 200, 255, 0, 0, "red now here");

  r->setTextureOffset(1.5);  // one more width lands on the same picture
  const eng::Snapshot again = host_.capture();
  expectColour(again, 16, 200, 0, 255, 0, "a whole width later");
  expectColour(again, 48, 200, 255, 0, 0, "a whole width later");

  // A half-width shift looks the same in either direction, but a quarter does not. At x = 8, 0.125
  // - 0.25 wraps to 0.875, which is green, while flow the other way would give 0.375, which is
  // red.
  r->setTextureOffset(0.25);  // back upstream by a quarter from 0.5: red now spans x 16 to 48
  s = host_.capture();
  expectColour(s, 8, 200, 0, 255, 0, "quarter: green before x 16");
  expectColour(s, 32, 200, 255, 0, 0, "quarter: red from x 16 to 48");
  expectColour(s, 60, 200, 0, 255, 0, "quarter: green from x 48");
}

TEST_F(RiverGpu, AdditiveGlowAddsItsFadedTextureAndStraightAlphaIsNotDoubled) {
  // A half-transparent grey texture (premultiplied 64 = 128 at alpha 128) added at full alpha
  // over a lava of plain white faded to a quarter.
  River* under = band();
  under->setAlpha(0.25f);
  std::vector<std::uint8_t> px(16 * 16 * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 64, px[i + 3] = 128;
  // The texture's colour already includes its alpha. Multiplying by that alpha a second time would
  // add only about 32 and end near 96, well outside the tolerance.
  River* glow = band(plainTexture(16, 16, px));
  glow->setBlendMode(eng::BlendMode::Add);
  const eng::Snapshot s = host_.capture();
  ASSERT_FALSE(s.empty());
  // 64 from the white quarter, plus 128 x 0.5 from the glow.
  expectColour(s, 100, 200, 128, 128, 128, "glow over the plain band");
}

TEST_F(RiverGpu, AfterAContextLossItDrawsAsBeforeWithoutComputingItsVertices) {
  River* r = band(stripes());
  r->setTextureOffset(0.5);
  const eng::Snapshot before = host_.capture();
  const int builds = r->shapeBuilds();
  host_.loseContext();
  ASSERT_NE(host_.backend(), nullptr) << "the offscreen context could not be made again";
  const eng::Snapshot after = host_.capture();
  EXPECT_EQ(r->shapeBuilds(), builds);
  // The frames are compared byte for byte, so texture, offset and geometry all have to come back
  // as they were.
  EXPECT_EQ(after.rgba, before.rgba);
}

}  // namespace
