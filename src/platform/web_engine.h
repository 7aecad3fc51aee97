// The browser engine behind the web views. A view makes its page on its first
// navigation to an http or https address, so a table that never shows a page
// pays nothing for the engine. The page reports back through the view's
// events; the renderer shows it in the view's place.
#pragma once

#include <memory>
#include <string>

namespace plat {

class WebView;

// One page of a web view: loads addresses and reports to its view.
class WebPage {
 public:
  virtual ~WebPage() = default;
  // Loads an http or https address (the view refuses every other scheme).
  virtual void Load(const std::string& url) = 0;
  // The renderer's own widget of the page, shown in the view's place (a
  // QWidget for the Qt engine); null when the page has nothing to show.
  virtual void* RendererWidget() { return nullptr; }
};

class WebEngine {
 public:
  virtual ~WebEngine() = default;
  // Makes the page of the view; the view owns it and outlives nothing of it.
  virtual std::unique_ptr<WebPage> CreatePage(WebView& view) = 0;
};

// Installs the engine (not owned); without one, every navigation fails.
void InstallWebEngine(WebEngine* engine);
WebEngine* CurrentWebEngine();

// True for the addresses a web view loads: http and https with a host.
bool IsWebAddress(const std::string& url);

}  // namespace plat
