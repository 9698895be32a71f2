#pragma once
// The frame of the load sheet's text fields: the classic sunken border, two
// pixels of hard lines (dark and shadow above and left, light and midlight
// below and right) around the field's base colour, drawn without smoothing:
// a quarter of the cost of a field's repaint went into the rounded,
// smoothed frame of the platform's style.

class QWidget;

namespace wb {

// Gives the field the sunken frame, which fills the whole field. An opaque
// field repaints alone when its text changes, without the chart under it;
// but each opaque field costs every paint of the window a copy of the
// region left around it. So only the result fields, which every pass
// rewrites, are made opaque, not the entry fields, of which only the one
// being typed in repaints.
void useSunkenFrame(QWidget* field, bool opaque);

}  // namespace wb
