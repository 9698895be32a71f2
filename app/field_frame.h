#pragma once
// The frame of the load sheet's text fields: the classic sunken border, two
// pixels of hard lines (shadow and dark above and left, light and midlight
// below and right) around the field's base colour. It is drawn without
// smoothing and fills the whole field, so a field paints itself alone: the
// chart below it is not redrawn when only its text changed.

class QWidget;

namespace wb {

// Gives the field the sunken frame and marks it opaque.
void useSunkenFrame(QWidget* field);

}  // namespace wb
