// The Qt widgets behind the model's windows, for tests and tools that drive
// them with synthetic Qt events.
#pragma once

class QWidget;

namespace plat {
class Control;
class Form;
}  // namespace plat

namespace plat::qtb {

// The top-level window of a form that has been shown; null otherwise.
QWidget* WidgetOf(const plat::Form& form);
// The widget of a windowed control (editor, list, picture box, web view) of a
// shown form, brought up to date with the model first; null otherwise.
QWidget* WidgetOf(const plat::Control& control);

}  // namespace plat::qtb
