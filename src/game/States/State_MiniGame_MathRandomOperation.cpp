/*
 * Lets the player build an equation from seven falling tiles. drawEquation invents a true
 * equation, symbolsOf splits it into one operator and six digits, and these become the tiles. A
 * tile's slot is 99 while it is free, otherwise an index into slots_, slotList and
 * slotListOccupiedStatus, and these must agree. Touches change the slot, while onEnterFrame turns
 * it into a position: falling or pinned to the board. CheckResult judges the six digits and, when
 * they are right, sets the time to 0; the next onTick then saves and reports.
 */
#include "States/State_MiniGame_MathRandomOperation.h"

#include <algorithm>

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources_2.h"
#include "engine/assets/texture_atlas.h"
#include "engine/core/random.h"
#include "engine/text/text_field.h"
#include "utility/AssetLookup.h"
#include "utility/Util.h"

namespace {
int dyn(double v, int axis) { return Util::GetDynamicValue(nullptr, v, axis); }
constexpr double kSnap = 30;       // a slot takes a tile whose top-left is nearer than this
constexpr float kFall = 5;         // pixels a free tile falls each frame
constexpr float kDealY = 300;      // where dealt tiles start, not scaled
constexpr std::size_t kTiles = 7;  // the operator and six digits

float layoutW() { return static_cast<float>(GameData::CURSTAGEWIDTH); }
float layoutH() { return static_cast<float>(GameData::CURSTAGEHEIGHT); }
}  // namespace

// ---- the equation ---------------------------------------------------------------------------

State_MiniGame_MathRandomOperation::Equation State_MiniGame_MathRandomOperation::drawEquation(
    const std::function<std::int32_t(std::int32_t, std::int32_t)>& randomInt) {
  // The caller supplies the random source, called for the result, then the kind, then perhaps the
  // second number. Each branch starts from the result and works back to operands that give exactly
  // it and stay below 100.
  Equation eq;
  eq.result = randomInt(1, 99);
  // Even picks give plus or minus, odd ones below 50 times, and the other odd ones division.
  const std::int32_t pick = randomInt(1, 99);
  if (pick % 2 == 0) {
    // 1 when the result is 99: the range is empty and the draw gives its low end.
    eq.num2 = randomInt(1, 99 - eq.result);
    // The larger second number turns the sum into a subtraction, so the first number is never
    // negative: result 30 with 45 gives 75 - 45, result 60 with 20 gives 40 + 20. The limit of 99
    // - result keeps 75 and its like within two digits.
    if (eq.num2 > eq.result) {
      eq.op = "-";
      eq.num1 = eq.result + eq.num2;
    } else {
      eq.op = "+";
      eq.num1 = eq.result - eq.num2;
    }
  } else if (pick < 50) {
    eq.op = "x";
    eq.num2 = 1;
    // The first entry that divides the result wins, so the order of pembagi matters. If none does,
    // the factor stays 1 and the equation is result x 1.
    for (std::int32_t d : pembagi) {
      if (eq.result % d == 0) {
        eq.num2 = d;
        break;
      }
    }
    eq.num1 = eq.result / eq.num2;
  } else {
    eq.op = "/";
    eq.num2 = 1;
    for (std::int32_t d : pembagi) {
      // Takes the first divisor whose product fits in two digits: for result 40 a 3 would need 120
      // and is passed over, while a 2 gives 80 / 2.
      if (eq.result * d <= 99) {
        eq.num2 = d;
        break;
      }
    }
    eq.num1 = eq.result * eq.num2;
  }
  return eq;
}

// Operator first, then the digits without leading zeros: 75 - 45 = 30 gives - 7 5 4 5 3 0. For 5 +
// 3 = 8 three zeros are added, which the player needs to fill all six digit slots as 05, 03 and
// 08.
std::vector<std::string> State_MiniGame_MathRandomOperation::symbolsOf(const Equation& eq) {
  std::vector<std::string> items{eq.op};
  for (std::int32_t n : {eq.num1, eq.num2, eq.result}) {
    for (char c : std::to_string(n)) items.emplace_back(1, c);
  }
  // Every number is below 100, so there are never more than six digits.
  while (items.size() < kTiles) items.emplace_back("0");
  return items;
}

// Whole-number arithmetic: 7 / 2 gives 3. The player can lay 00 as the divisor, so that case
// returns 0 instead of dividing.
std::int32_t State_MiniGame_MathRandomOperation::apply(std::int32_t first, const std::string& op, std::int32_t second) {
  if (op == "+") return first + second;
  if (op == "-") return first - second;
  if (op == "x") return first * second;
  if (op == "/") return second == 0 ? 0 : first / second;
  return 0;
}

bool State_MiniGame_MathRandomOperation::IsOperator(const std::string& symbol) {
  return symbol == "+" || symbol == "-" || symbol == "x" || symbol == "/";
}

// ---- building -------------------------------------------------------------------------------

State_MiniGame_MathRandomOperation::State_MiniGame_MathRandomOperation(Main& main) {
  mainClass = &main;
  prevState = Main::STATE_RUMAHTOVIRA;
  restartState = Main::STATE_MATHRANDOMOPERATION;
  // This order is the meaning of a slot index throughout: 0 to 5 are the digits, tens before
  // units, and 6 is the operator. LoadContent's positions and CheckResult's digits rely on it.
  slots_ = {&numOneSlotOne, &numOneSlotTwo, &numTwoSlotOne, &numTwoSlotTwo,
            &resultSlotOne, &resultSlotTwo, &operatorSlot};
}

State_MiniGame_MathRandomOperation::~State_MiniGame_MathRandomOperation() = default;

void State_MiniGame_MathRandomOperation::initBackground() {
  background = add(lookup::image("Mini_Game_Matematika", "background"));
  boardOwned_ = lookup::image("Board", "board");
  // Init needs this pointer to place the board, then moves ownership into the display tree.
  board = boardOwned_.get();
  BaseState::initBackground();
}

void State_MiniGame_MathRandomOperation::initialize() {
  BaseState::initialize();
  LoadContent();
  Init();
  DrawContent();
  initLoading();
  hideLoading();
}

void State_MiniGame_MathRandomOperation::LoadContent() {
  blokWidth = static_cast<float>(dyn(60, 1));
  blokHeight = static_cast<float>(dyn(109, 2));
  const float top = static_cast<float>(dyn(157, 2));
  // In the order of slots_, so the operator comes last although its 222 lies between the first
  // number's 140 and the second's 304.
  const int xs[7] = {69, 140, 304, 374, 534, 606, 222};
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    *slots_[i] = eng::Rect{static_cast<float>(dyn(xs[i], 1)), top, blokWidth, blokHeight};
  }
  efekSalahOwned_ = lookup::image("EfekSalah", "efekSalah");
  efekSalah = efekSalahOwned_.get();
  efekSalah->setWidth(static_cast<float>(dyn(efekSalah->width(), 1)));
  efekSalah->setHeight(static_cast<float>(dyn(efekSalah->height(), 2)));
  efekSalah->setPosition(0, 0);

  auto atlas = resources_2::getMatematikaAtlas();
  // Without the atlas the button is still made, with an empty texture, so the code below may use
  // it freely.
  checkButtonOwned_ = lookup::button(atlas ? atlas->getTexture("CHECK MATH") : eng::Texture{}, "checkButton");
  checkButton = checkButtonOwned_.get();
  checkButton->setWidth(static_cast<float>(dyn(85, 1)));
  checkButton->setHeight(static_cast<float>(dyn(85, 2)));
  checkButton->setX(layoutW() * 9 / 10);
  initializeSlot();
}

void State_MiniGame_MathRandomOperation::initializeSlot() {
  slotList.fill(SLOT_NEVER);
  slotListOccupiedStatus.fill(false);
}

void State_MiniGame_MathRandomOperation::Init() {
  createHUD("teks6");
  const Equation eq = drawEquation(&Util::randomInt);
  result = eq.result;
  num1 = eq.num1;
  num2 = eq.num2;
  operandSlot = eq.op;
  // The tiles are made from this list, so the equation has to be drawn before GenerateBlocks.
  itemList = symbolsOf(eq);

  background->setWidth(layoutW());
  background->setHeight(layoutH());
  setChildIndex(background, 0);

  time = TIME;
  score = 0;
  tickListener_ = timer->addTickListener([this] { onTick(); });

  // Starts just out of sight above the stage and slides down after a second; the check button
  // follows half a second later.
  board->setPosition(0, -board->height());
  add(std::move(boardOwned_));
  juggler().tween(board, 0.5).delay(1.0).to(eng::Prop::Y, 0);
  checkButton->setY(-checkButton->height());
  juggler().tween(checkButton, 0.5).delay(1.5).to(eng::Prop::Y, static_cast<float>(dyn(layoutH() / 2 + 15, 2)));
  // Invisible until a wrong answer fades it in.
  efekSalah->setAlpha(0);

  // The board is in the tree by now, so the tiles are added above it.
  GenerateBlocks();
  touchListener_ =
      addEventListener(eng::events::kTouch, [this](eng::Event& e) { touchHandler(static_cast<eng::TouchEvent&>(e)); });
}

void State_MiniGame_MathRandomOperation::DrawContent() {
  frameListener_ = addEventListener(eng::events::kEnterFrame, [this](eng::Event&) { onEnterFrame(); });
  add(std::move(efekSalahOwned_));
  // Directly over the background, so the flash stays beneath the board and the tiles.
  putAbove(efekSalah, background);
  add(std::move(checkButtonOwned_));
  updateHUD();
  showPetunjuk();
}

void State_MiniGame_MathRandomOperation::GenerateBlocks() {
  for (std::size_t i = 0; i < itemList.size(); ++i) GenerateOneBlock(static_cast<std::int32_t>(i), itemList[i]);
}

void State_MiniGame_MathRandomOperation::GenerateOneBlock(std::int32_t id, const std::string& symbol) {
  auto atlas = resources_2::getMatematikaAtlas();
  auto img = std::make_unique<eng::Image>(atlas ? atlas->getTexture("mathbox000" + symbol) : eng::Texture{});
  img->name = "image";
  img->setWidth(blokWidth);
  img->setHeight(blokHeight);
  auto tile = std::make_unique<PuzzlePiece>(id, std::move(img), 0, layoutH() / 2);
  tile->name = "imageList[" + std::to_string(id) + "]";
  // The symbol is both the tile's picture, as in "mathbox0007", and the value a slot receives from
  // it.
  tile->blockType = symbol;
  const float r = static_cast<float>(eng::Random::shared().uniform());
  // Keeps the right edge on the stage: with a width of 800 and tiles of 60, a draw of 0.95 gives
  // 760 and is cut to 740.
  tile->setPosition(std::min(r * layoutW(), layoutW() - tile->width()), kDealY);
  imageList.push_back(add(std::move(tile)));
}

// Does nothing unless both are direct children of this screen. With the anchor at 4, an object at
// 6 goes to 5, and one at 1 goes to 4.
void State_MiniGame_MathRandomOperation::putAbove(eng::DisplayObject* obj, eng::DisplayObject* anchor) {
  if (!obj || !anchor || obj->parent() != this || anchor->parent() != this) return;
  const int from = childIndex(obj), at = childIndex(anchor);
  // Taking the object out first shifts the anchor down when the object lay below it.
  setChildIndex(obj, from < at ? at : at + 1);
}

// ---- play -----------------------------------------------------------------------------------

void State_MiniGame_MathRandomOperation::onEnterFrame() {
  for (PuzzlePiece* tile : imageList) {
    // A tile in a finger's grip is free too, so it also takes this step; the next move centres it
    // on the finger again.
    if (tile->slot == 99) {
      if (tile->y() < layoutH() - tile->height()) tile->setY(tile->y() + kFall);
    } else {
      const eng::Rect& s = slotAt(tile->slot);
      // Repeated each frame: this, not handleTouch, moves a placed tile exactly into its slot.
      // Raising it just above the board leaves the free tiles drawn over it.
      tile->setPosition(s.x, s.y);
      putAbove(tile, board);
    }
  }
}

// The tile must be in a slot. With 99 the first at() throws before anything has changed, so
// callers test for it.
void State_MiniGame_MathRandomOperation::takeOut(PuzzlePiece* tile) {
  const auto i = static_cast<std::size_t>(tile->slot);
  slotList.at(i) = SLOT_EMPTIED;
  slotListOccupiedStatus.at(i) = false;
  tile->slot = 99;
}

void State_MiniGame_MathRandomOperation::touchHandler(eng::TouchEvent& e) {
  // A fault in one touch must not stop the game: the touch is dropped.
  try {
    for (const eng::Touch& t : e.touches()) handleTouch(t);
  } catch (...) {
  }
}

void State_MiniGame_MathRandomOperation::handleTouch(const eng::Touch& t) {
  auto began = [&t](const eng::DisplayObject* obj) {
    const eng::DisplayObject* target = t.target.get();
    return obj && target && target->isInside(obj);
  };
  // Reacts to the press, not the lift.
  if (began(checkButton) && t.phase == eng::TouchPhase::Began) CheckResult();

  for (PuzzlePiece* tile : imageList) {
    if (!began(tile)) continue;
    // A tile belongs to the first finger on it until that finger lifts; others leave it be.
    if (holders_.held(tile, t.id)) continue;
    // A lift must not start a new hold; the finger is released after the loop.
    if (t.phase == eng::TouchPhase::Ended) continue;
    holders_.hold(t.id, tile);
    // Touching a placed tile frees its slot at once, before any move.
    if (t.phase == eng::TouchPhase::Began && tile->slot != 99) takeOut(tile);
    // Once a slot has taken the tile, further moves of the same finger do nothing; it takes a new
    // touch to pull it out.
    if (t.phase == eng::TouchPhase::Moved && tile->slot == 99) {
      tile->setPosition(t.globalX - tile->width() / 2, t.globalY - tile->height() / 2);
      bringToTop(tile);
      const bool isOp = IsOperator(tile->blockType);
      for (std::size_t i = 0; i < slots_.size(); ++i) {
        const bool operatorSlotIndex = i == 6;
        // Operators fit slot 6 alone and digits the other six, and a filled slot takes no second
        // tile.
        if (operatorSlotIndex != isOp || slotListOccupiedStatus[i]) continue;
        if (Util::DistanceTwoPoints(tile->x(), slots_[i]->x, tile->y(), slots_[i]->y) < kSnap) {
          // These three writes belong together; takeOut undoes them.
          slotList[i] = tile->blockType;
          slotListOccupiedStatus[i] = true;
          tile->slot = static_cast<std::int32_t>(i);
          lookup::play("PasangSFX");
          break;
        }
      }
    }
  }
  // A lifted finger lets go of its tile.
  if (t.phase == eng::TouchPhase::Ended) holders_.release(t.id);
}

void State_MiniGame_MathRandomOperation::CheckResult() {
  // Blocks a second answer between a right one, which sets the time to 0, and the tick that ends
  // the game.
  if (time <= 0) return;
  // An empty slot is no digit: an equation with a gap in it is never right.
  const bool full = std::all_of(slotListOccupiedStatus.begin(), slotListOccupiedStatus.begin() + 6, [](bool b) { return b; });
  // Runs for all six slots even when some are empty, so the markers SLOT_NEVER and SLOT_EMPTIED
  // have to be text that stoi can read. Otherwise it throws and touchHandler drops the press.
  auto digit = [this](std::size_t i) { return static_cast<std::int32_t>(std::stoi(slotList[i])); };
  // Tens before units: slots holding 0 and 5 make 5.
  const std::int32_t first = 10 * digit(0) + digit(1);
  const std::int32_t second = 10 * digit(2) + digit(3);
  const std::int32_t answer = 10 * digit(4) + digit(5);
  // The operator slot is not read: the drawn operator judges.
  if (full && apply(first, operandSlot, second) == answer) {
    lookup::play("LolosSFX");
    // Must be taken before the time is cleared below: 42 left gives 4200.
    score = time * 100;
    if (scoreTeks) scoreTeks->setText(std::to_string(score));
    // The tiles stay where they are from now on.
    if (frameListener_) removeEventListener(frameListener_);
    frameListener_ = 0;
    time = 0;
    return;
  }
  // Pressing again during a flash stops the running fade, so two tweens never pull at the same
  // alpha.
  juggler().removeTweens(efekSalah);
  eng::Image* overlay = efekSalah;
  juggler().tween(overlay, 0.5).to(eng::Prop::Alpha, 1).onComplete([this, overlay] {
    juggler().tween(overlay, 0.5).delay(0.5).to(eng::Prop::Alpha, 0);
  });
  lookup::play("SalahSFX");
  // A wrong answer empties the board, and the tiles fall from where they lay.
  for (PuzzlePiece* tile : imageList) {
    if (tile->slot != 99) takeOut(tile);
  }
}

void State_MiniGame_MathRandomOperation::onTick() {
  // The end comes one tick after zero: at 1 a tick shows 0, and the next one saves and reports. A
  // right answer ends the same way, through its cleared time.
  if (time <= 0) {
    ended_ = true;
    timer->stop();
    timer->removeTickListener(tickListener_);
    tickListener_ = 0;
    GameData::SaveScore(static_cast<std::int32_t>(GameData::GAME_MATHRANDOMOPERATION), score);
    GameData::SaveProgress(GameData::STATE_MATHRANDOMOPERATION);
    // Tiles and the check button stop reacting before the report opens.
    if (touchListener_) removeEventListener(touchListener_);
    touchListener_ = 0;
    createReport();
    showReport();
  } else {
    time -= 1;
  }
  convertToMinutes();
  if (timerTeks) timerTeks->setText(std::to_string(minutes) + ":" + std::to_string(second));
  if (scoreTeks) scoreTeks->setText(std::to_string(score));
}
