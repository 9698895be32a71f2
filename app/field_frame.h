#pragma once
// The frame of the load sheet's text fields: the classic sunken border, two
// pixels of hard lines (dark and shadow above and left, light and midlight
// below and right) around the field's base colour, drawn without smoothing:
// a quarter of the cost of a field's repaint went into the rounded,
// smoothed frame of the platform's style.

class QWidget;

namespace wb {

// Gives the field the sunken frame. The field is not marked opaque: the
// chart under it is only background, copied cheaply, while opaque fields
// make the window's first paint carry a copy of its region per field.
void useSunkenFrame(QWidget* field);

}  // namespace wb
