// Peak resident memory of a process drawing the stage headless with N web views shown (the
// footer, the house full-screen ad and a rectangle), for comparing N = 0 with N = 3:
//   web_memory 0; web_memory 3
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "platform/Runtime.h"
#include "platform/WebView.h"
#include "platform/sdl/Headless.h"

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 3;
  const pf::Rect rects[] = {{0, 860, 640, 100}, {80, 283, 480, 400}, {20, 200, 600, 500}};
  std::string page = "<html><head><title>AD</title><style>body{margin:0;background:#fff0f5}</style></head><body>";
  for (int i = 0; i < 40; ++i) page += "<p>おすすめのアプリ " + std::to_string(i) + " <a href='/next'>次へ</a></p>";
  page += "</body></html>";
  pf::Fonts::instance().at(16);  // the program shows text either way
  std::vector<std::shared_ptr<pf::WebView>> views;
  for (int i = 0; i < n && i < 3; ++i) {
    auto v = pf::WebView::create();
    v->attach(pf::runtime().stage());
    v->setViewPort(rects[i]);
    v->loadString(page, "http://127.0.0.1/ad");
    views.push_back(v);
  }
  pf::sdl::HeadlessBackend out;
  for (int frame = 0; frame < 24; ++frame) out.render(pf::runtime().stage());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("views %d: peak resident %.1f MiB\n", n, usage.ru_maxrss / 1024.0);
  return 0;
}
