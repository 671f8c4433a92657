// For tests: a widget found by what it is, anywhere inside another.
#pragma once

#include <FL/Fl_Widget.H>

#include <functional>

namespace xtest {

// `widget` itself or the first of its descendants, depth first, that `match` accepts; null when
// none does.
Fl_Widget* FindWidget(Fl_Widget* widget, const std::function<bool(Fl_Widget*)>& match);

// The first widget of that type.
template <class Type>
Type* FindWidgetOf(Fl_Widget* widget) {
  return static_cast<Type*>(
      FindWidget(widget, [](Fl_Widget* w) { return dynamic_cast<Type*>(w) != nullptr; }));
}

}  // namespace xtest
