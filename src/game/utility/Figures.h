#pragma once
#include <memory>

namespace eng {
class Container;
class DisplayObject;
class Figure;
class FigureFactory;
}  // namespace eng

// The world screens' figures: built from the screen's own factory, named after their field, on
// the shared animation clock while the screen shows them.
namespace figures {

// A figure playing `animation` (nothing when null), on the shared clock; `ref` and `clip` point
// at it. Null, with `ref` and `clip` untouched, when the factory lacks the figure.
std::unique_ptr<eng::Figure> make(const eng::FigureFactory& factory, const char* figure, const char* field,
                                  const char* animation, eng::Figure*& ref, eng::DisplayObject*& clip);
// Takes the figure off the shared clock and off the screen (if it is there), and forgets it.
void release(eng::Container& screen, eng::Figure*& figure);

}  // namespace figures
