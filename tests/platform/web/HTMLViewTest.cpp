// The HTML view lays mail out, draws it, finds links and text, and loads
// nothing a document names by address.

#include "platform/web/HTMLView.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/draw/Draw.h"
#include "platform/resources/Resources.h"

namespace html_view_test {

using plat::HTMLView;
using plat::FourCC;
using plat::Point;
using plat::Rect;

// Each test starts with the resources of htmlview.json loaded and ends with the master style sheet
// resource removed again, so a style sheet left in the resource table does not reach the next
// test. The two static helpers read rendered worlds directly from memory, which lets a test judge
// a drawing by colours and counts and not by a stored picture.
class HTMLViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string message;
    ASSERT_EQ(plat::LoadResourceFile(plat::ApplicationResourceFolder() / "htmlview.json", &message), plat::noErr)
        << message;
  }
  void TearDown() override { plat::RemoveResource(FourCC("TEXT"), plat::kHTMLMasterStyleSheet); }

  // The colour of one pixel of an off-screen world.
  static plat::UInt32 Pixel(plat::GWorldPtr world, int h, int v) {
    // The offset is v rows of rowBytes plus four bytes a pixel, so with rows of 1600 bytes pixel h
    // 3, v 2 lies at 3212. Nothing is range-checked: h and v must lie inside the world. The mask
    // drops the top byte, so results compare with plain 0xRRGGBB values.
    plat::UInt32 p = 0;
    std::memcpy(&p, world->portBits.baseAddr + v * world->portBits.rowBytes + h * 4, 4);
    return p & 0xFFFFFF;
  }
  // Pixels of the world darker than mid-grey.
  static int DarkPixels(plat::GWorldPtr world, const Rect& r) {
    // Right and bottom edges are exclusive, as elsewhere with Rect. The rectangle must lie inside
    // the world, since Pixel does not check.
    int n = 0;
    for (int v = r.top; v < r.bottom; ++v)
      for (int h = r.left; h < r.right; ++h) {
        const plat::UInt32 p = Pixel(world, h, v);
        // The three channels are summed without weights and compared with 384. The heading colour
        // #1a4a80 gives 26 + 74 + 128 = 228 and counts as dark; white gives 765 and does not.
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128) ++n;
      }
    return n;
  }
};

// Sizes are checked as ranges where margins, borders or font metrics add to the content, and
// exactly where the view's own width must win. A 900 pixel table in a 400 pixel view must widen
// the document and not be squeezed, while an empty document still takes the full 250 pixels it was
// laid out at.
TEST_F(HTMLViewTest, TheDocumentIsAsWideAsTheViewOrWiderAndAsHighAsItsContent) {
  ASSERT_TRUE(HTMLView::Available());
  struct Case {
    const char* html;
    int viewWidth;
    int minWidth, maxWidth;
    int minHeight, maxHeight;
  };
  const Case cases[] = {
      {"<p>Short</p>", 400, 400, 400, 20, 60},
      {"<table width=\"900\"><tr><td>Wide</td></tr></table>", 400, 900, 930, 15, 60},
      {"<div style=\"width: 650px; height: 1200px\">Tall</div>", 300, 650, 680, 1200, 1230},
      {"", 250, 250, 250, 0, 20},
  };
  for (const Case& c : cases) {
    HTMLView view;
    // The width is set before the HTML here and after it further down; a view must give right
    // measurements in either order.
    view.Layout(c.viewWidth, 300);
    view.SetHTML(c.html);
    EXPECT_TRUE(view.HasDocument());
    EXPECT_FALSE(view.ShownPlainly());
    EXPECT_GE(view.Width(), c.minWidth) << c.html;
    EXPECT_LE(view.Width(), c.maxWidth) << c.html;
    EXPECT_GE(view.Height(), c.minHeight) << c.html;
    EXPECT_LE(view.Height(), c.maxHeight) << c.html;
  }
  // Text wraps at the width laid out at, so a narrower view is taller.
  const std::string para = "<p>" + std::string(40, 'x') + std::string(200, ' ') + "</p>";
  // Sixty short words make about 410 characters, enough for several lines at 600 pixels, and none
  // is wide enough to push the document past 150.
  std::string text;
  for (int i = 0; i < 60; ++i) text += "word" + std::to_string(i) + " ";
  HTMLView view;
  view.SetHTML("<p>" + text + "</p>");
  view.Layout(600, 300);
  const int wide = view.Height();
  view.Layout(150, 300);
  // A quarter of the width needs roughly four times the lines. Asking for more than twice the
  // height leaves room for the paragraph's margins and for uneven line ends, which do not scale.
  EXPECT_GT(view.Height(), wide * 2);
  EXPECT_EQ(view.Width(), 150);
}

// With the body margin at zero the four blocks stack in bands of 40 pixels: the link covers y 0 to
// 39, the paragraph 40 to 79, the script link 80 to 119 and the anchor 120 to 159. The expected
// answers below depend on these heights.
TEST_F(HTMLViewTest, LinksAreFoundUnderThePointAndOnlyThere) {
  HTMLView view;
  view.Layout(400, 300);
  view.SetHTML(
      "<body style=\"margin: 0\">"
      "<a href=\"https://example.org/offer\" style=\"display: block; height: 40px\"><span>Our <b>offer</b></span></a>"
      "<p style=\"margin: 0; height: 40px\">No link here</p>"
      "<a href=\"javascript:alert(1)\" style=\"display: block; height: 40px\">Script</a>"
      "<a name=\"anchor\" style=\"display: block; height: 40px\">Anchor without address</a>"
      "</body>");
  struct Case {
    int x, y;
    const char* link;
  };
  // The point 300,35 lies right of the words but inside the block, so the box counts and not just
  // the letters. Text nested in span and b still finds the enclosing link. A javascript address is
  // handed back as written, so a caller must decide what to do with it; an anchor without href,
  // and points outside the document, give an empty string.
  const Case cases[] = {
      {5, 5, "https://example.org/offer"},  {300, 35, "https://example.org/offer"}, {5, 60, ""},
      {5, 100, "javascript:alert(1)"},      {5, 140, ""},                           {5, 400, ""},
      {-5, -5, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(view.LinkAt(c.x, c.y), c.link) << c.x << "," << c.y;
  // A view that was never given HTML or a width must answer too, with no link.
  HTMLView empty;
  EXPECT_EQ(empty.LinkAt(5, 5), "");
}

// Blocks, line breaks and table rows are parted by a carriage return and cells by a tab, with no
// separator after the last one. Runs of spaces collapse to one, entities are decoded, and title,
// style and script contents are left out.
TEST_F(HTMLViewTest, PlainTextIsWhatAReaderSees) {
  struct Case {
    const char* html;
    const char* text;
  };
  // The euro sign's literal is split before the 5 because a hex escape takes as many hex digits as
  // follow: joined, \xAC5 would be read as a single escape.
  const Case cases[] = {
      {"<p>Dear  Jo,</p><p>Thanks &amp; regards</p>", "Dear Jo,\rThanks & regards"},
      {"<html><head><title>T</title><style>p{color:red}</style></head>"
       "<body>One<br>Two<script>var x = 1;</script></body></html>",
       "One\rTwo"},
      {"<table><tr><td>Item</td><td>Price</td></tr><tr><td>Pen</td><td>2.00</td></tr></table>",
       "Item\tPrice\rPen\t2.00"},
      {"<ul><li>a</li><li>b</li></ul>", "a\rb"},
      {"Caf\xC3\xA9 \xE2\x82\xAC" "5", "Caf\xC3\xA9 \xE2\x82\xAC" "5"},
      {"", ""},
  };
  for (const Case& c : cases) {
    HTMLView view;
    view.Layout(400, 300);
    view.SetHTML(c.html);
    EXPECT_EQ(view.PlainText(), c.text) << c.html;
  }
}

// Mail from anyone names images, style sheets, scripts and frames on other
// machines; showing it must never reach out to them.
TEST_F(HTMLViewTest, NothingNamedByAnAddressIsFetched) {
  // A real listener on the loopback interface stands in for the other machines. Any fetch the view
  // attempted would show up as a waiting connection, whichever part of the view made it.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // Zeroing the address leaves the port at 0, which asks the kernel for a free one, so parallel
  // runs do not collide on a fixed number.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 16), 0);
  // getsockname reads len as the buffer's size and overwrites it with the length used; afterwards
  // addr holds the port the kernel chose, in network byte order.
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));

  // Each way of naming an outside resource has its own file name: linked and imported style
  // sheets, a font, backgrounds, scripts, an image a script would write, images with and without a
  // size, a frame and an object.
  const std::string mail =
      "<html><head>"
      "<link rel=\"stylesheet\" href=\"" + base + "/linked.css\">"
      "<style>@import url(\"" + base + "/imported.css\"); @import '" + base + "/second.css';"
      "@font-face { font-family: Remote; src: url(" + base + "/font.woff); }"
      "body { background-image: url(" + base + "/back.png); font-family: Remote; }</style>"
      "<script src=\"" + base + "/script.js\"></script>"
      "<script>document.write('<img src=\"" + base + "/written.png\">');</script>"
      "</head><body>"
      "<p>Sized: <img src=\"" + base + "/sized.png\" width=\"120\" height=\"90\"></p>"
      "<p>Unsized: <img src=\"" + base + "/unsized.png\"></p>"
      "<iframe src=\"" + base + "/frame.html\"></iframe>"
      "<object data=\"" + base + "/object.swf\"></object>"
      "<div style=\"background: url(" + base + "/div.png)\">Text</div>"
      "</body></html>";
  HTMLView view;
  view.Layout(500, 400);
  view.SetHTML(mail);
  // Rendering matters as much as parsing here, because images and backgrounds might be asked for
  // only when they are drawn. The caller owns the world it gets and must dispose of it.
  plat::GWorldPtr world = view.RenderToWorld(500, 400);
  ASSERT_NE(world, nullptr);
  plat::DisposeGWorld(world);
  // Finding the paragraph's text shows the mail really was laid out; an empty document would also
  // fetch nothing and pass for the wrong reason.
  EXPECT_NE(view.PlainText().find("Sized:"), std::string::npos);
  EXPECT_EQ(view.PlainText().find("document.write"), std::string::npos) << "scripts are neither run nor shown";

  // Loopback connections complete in the kernel's queue whether or not
  // anyone accepts them, so an empty queue means nobody connected.
  ::fcntl(listener, F_SETFL, O_NONBLOCK);
  // On a non-blocking socket accept returns at once with -1 when the queue is empty. In blocking
  // mode it would wait forever in exactly the case that should pass.
  const int accepted = ::accept(listener, nullptr, nullptr);
  EXPECT_EQ(accepted, -1) << "the view connected to the listener";
  // Another error code would mean accept failed for its own reasons, and then -1 would say nothing
  // about connections.
  EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
  // There is a descriptor to close only if the expectation above has already failed.
  if (accepted >= 0) ::close(accepted);
  ::close(listener);

  // An image keeps the size it is given and takes none without one.
  HTMLView sized, unsized;
  // Both views get the same width and a body without margins, so the difference in height comes
  // from the image's own attributes.
  for (HTMLView* v : {&sized, &unsized}) v->Layout(500, 400);
  sized.SetHTML("<body style=\"margin: 0\"><img src=\"" + base + "/a.png\" width=\"120\" height=\"90\"></body>");
  unsized.SetHTML("<body style=\"margin: 0\"><img src=\"" + base + "/a.png\"></body>");
  // The given height of 90 must be reserved though the picture never arrives. Without a size, the
  // bound of 30 still leaves room for one empty line of text.
  EXPECT_GE(sized.Height(), 90);
  EXPECT_LT(unsized.Height(), 30);
}

// Markup that would cost too much stack, time or memory to lay out is recognised from its source
// by HTMLNeedsPlainView, and the view then shows bare text. The table pairs each costly form with
// a harmless neighbour, so that a stricter check which turned ordinary mail plain would fail as
// well.
TEST_F(HTMLViewTest, HostileNestingIsShownPlainly) {
  struct Case {
    std::string html;
    bool plain;
  };
  // deep never closes its 100000 divs, while closedDeep nests 150 and must still be laid out. In
  // misnested each b stays open past its paragraph, and an HTML parser reopens it in the next one,
  // so nesting grows with each paragraph; the distinct ids keep the parser from dropping repeats.
  // shallowMany has far more elements but closes each.
  std::string deep, closedDeep, misnested, shallowMany, scriptWithTags;
  for (int i = 0; i < 100000; ++i) deep += "<div>";
  deep += "Deep text";
  for (int i = 0; i < 150; ++i) closedDeep += "<div>";
  for (int i = 0; i < 150; ++i) closedDeep += "</div>";
  for (int i = 0; i < 300; ++i) misnested += "<p><b id=\"" + std::to_string(i) + "\">x</p>";
  for (int i = 0; i < 5000; ++i) shallowMany += "<p><b>x</b></p>";
  scriptWithTags = "<script>" + std::string(30000, 'a') + "'<div><div><div>'</script><p>ok</p>";
  // Position 8 is just past the opening script tag, so these divs land inside the script's text,
  // where they are characters and not elements.
  for (int i = 0; i < 100; ++i) scriptWithTags.insert(8, "'<div>'");
  // Spans are found unquoted, in either kind of quotes and in capitals. The limits lie between 3
  // and 5000 columns, and small spans as in a normal price table do not trigger them. A > inside a
  // quoted title must not end the tag, or the rest would be read out of step.
  const Case cases[] = {
      {deep, true},
      {closedDeep, false},
      {misnested, true},
      {shallowMany, false},
      {scriptWithTags, false},
      {std::string(plat::kHTMLMaxBytes + 1, 'a'), true},
      // A span the engine would make a grid of billions of cells for.
      {"<table><tr><td colspan=99999999 rowspan=99999999>x</td></tr></table>", true},
      {"<table><tr><td COLSPAN=\"5000\">x</td></tr>" + std::string(500, ' ') + "<tr><td rowspan='900'>y</td></tr></table>",
       true},
      {"<table><tr><td colspan=3>Total</td></tr><tr><td rowspan=2>a</td><td>b</td><td>c</td></tr></table>", false},
      // A quote inside a name starts no value, so it hides nothing after it.
      {"<table><tr><td cols'x colspan=99999999 y'>x</td></tr></table>", true},
      {"<p title='a>b'>x</p><table><tr><td colspan=99999999>x</td></tr></table>", true},
      {"<p>Plain mail</p>", false},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::HTMLNeedsPlainView(c.html), c.plain) << c.html.substr(0, 60);

  HTMLView view;
  view.Layout(400, 300);
  // The view must reach the same verdict by itself and still give the text, both as a string and
  // as drawn pixels.
  view.SetHTML(deep);
  EXPECT_TRUE(view.ShownPlainly());
  EXPECT_EQ(view.PlainText(), "Deep text");
  plat::GWorldPtr world = view.RenderToWorld(400, 100);
  ASSERT_NE(world, nullptr);
  EXPECT_GT(DarkPixels(world, Rect{0, 0, 100, 400}), 20) << "the text shows";
  plat::DisposeGWorld(world);
  // Boxes whose width follows their content, nested: each level multiplies
  // the layout's work, so past a limit the mail is shown plainly.
  const auto nested = [](int n, const std::string& open, const std::string& close) {
    std::string html;
    for (int i = 0; i < n; ++i) html += open;
    html += "Inner";
    for (int i = 0; i < n; ++i) html += close;
    return html;
  };
  struct Nest {
    std::string html;
    bool plain;
  };
  // Eight nested tables, which real mail does contain, are laid out and fourteen are not. Cells,
  // inline blocks and floats also size themselves to their content and count likewise; twenty
  // ordinary divs take their width from outside and stay cheap.
  const Nest nests[] = {
      {nested(8, "<table><tr><td>", "</td></tr></table>"), false},
      {nested(14, "<table><tr><td>", "</td></tr></table>"), true},
      {nested(20, "<div style=\"display: table-cell\">", "</div>"), true},
      {nested(20, "<span style=\"display: inline-block\">", "</span>"), true},
      {nested(20, "<div style=\"float: left\">", "</div>"), true},
      {nested(20, "<div>", "</div>"), false},
  };
  // One view takes the whole list in turn, so the plain state must be decided anew by each
  // SetHTML: the last nest has to be laid out normally right after four that were not.
  for (const Nest& n : nests) {
    view.SetHTML(n.html);
    EXPECT_EQ(view.ShownPlainly(), n.plain) << n.html.substr(0, 40);
    EXPECT_EQ(view.PlainText(), "Inner");
  }
  view.SetHTML("<table><tr><td colspan=99999999 rowspan=99999999>Spanning</td></tr></table>");
  EXPECT_TRUE(view.ShownPlainly());
  EXPECT_EQ(view.PlainText(), "Spanning");
  view.SetHTML("<p>Next <i>mail</i></p>");
  EXPECT_FALSE(view.ShownPlainly());
  EXPECT_EQ(view.PlainText(), "Next mail");
}

TEST_F(HTMLViewTest, AMailDrawsIntoPortsAndSelectAllHighlightsIt) {
  HTMLView view;
  view.Layout(480, 320);
  view.SetHTML(
      "<html><body style=\"font-family: Helvetica, Arial, sans-serif\">"
      "<h2 style=\"color: #1a4a80\">Quote 1043</h2>"
      "<p>Dear Jo,<br>thank you for your order. Here is what we <b>agreed</b>:</p>"
      "<table border=\"1\" cellpadding=\"4\" style=\"border-collapse: collapse\">"
      "<tr style=\"background: #e8eef6\"><th>Item</th><th>Qty</th><th>Price</th></tr>"
      "<tr><td>Desk lamp</td><td>2</td><td>&euro; 48.00</td></tr>"
      "<tr><td>Paper, <i>A4</i></td><td>10</td><td>&euro; 39.50</td></tr></table>"
      "<ul><li>Delivery on <u>Monday</u></li><li><a href=\"https://example.org/terms\">Our terms</a></li></ul>"
      "<blockquote>Kind regards,<br>Sales</blockquote>"
      "</body></html>");
  plat::GWorldPtr world = view.RenderToWorld(480, 320);
  ASSERT_NE(world, nullptr);
  // The picture is also written to the test's temporary directory, where it can be looked at; no
  // expectation depends on it.
  const auto file = std::filesystem::path(::testing::TempDir()) / "html-mail.png";
  cairo_surface_write_to_png(world->ownSurface, file.c_str());
  EXPECT_GT(DarkPixels(world, Rect{0, 0, 320, 480}), 500);
  EXPECT_EQ(Pixel(world, 479, 319), 0xFFFFFFu) << "white where nothing is";

  // A part from the middle of the document (as a scrolled pane draws it)
  // has the same pixels as the whole rendered at once.
  plat::GWorldPtr part = nullptr;
  const Rect partBounds{0, 0, 100, 200};
  ASSERT_EQ(plat::NewGWorld(&part, 32, &partBounds), plat::noErr);
  // Draw works in the current port, so the port is switched around the call and put back before
  // the world is disposed of; otherwise the current port would point at freed memory.
  plat::GrafPtr before = plat::GetPort();
  plat::SetPort(part);
  view.Draw(Rect{150, 30, 250, 230}, Point{0, 0});
  plat::SetPort(before);
  int differ = 0;
  for (int v = 0; v < 100; ++v)
    for (int h = 0; h < 200; ++h) differ += Pixel(part, h, v) != Pixel(world, h + 30, v + 150);
  EXPECT_EQ(differ, 0);
  EXPECT_GT(DarkPixels(part, partBounds), 100);
  plat::DisposeGWorld(part);
  plat::DisposeGWorld(world);

  // Drawn into a port at an offset, a part of the document lands where asked.
  plat::GWorldPtr port = nullptr;
  const Rect portBounds{0, 0, 200, 300};
  ASSERT_EQ(plat::NewGWorld(&port, 32, &portBounds), plat::noErr);
  plat::GrafPtr saved = plat::GetPort();
  plat::SetPort(port);
  // The Point is vertical first: the part's top left corner lands at row 50, column 40, so its 100
  // by 200 pixels fill the rectangle 50, 40, 150, 240.
  view.Draw(Rect{0, 0, 100, 200}, Point{50, 40});
  EXPECT_GT(DarkPixels(port, Rect{50, 40, 150, 240}), 50);
  EXPECT_EQ(DarkPixels(port, Rect{0, 0, 40, 300}), 0) << "nothing above where it was asked";
  // Selected, the text stands on the highlight colour.
  view.SelectAll();
  EXPECT_TRUE(view.AllSelected());
  // Selecting changes the view's state; drawing again at the same place paints the highlight over
  // the earlier picture.
  view.Draw(Rect{0, 0, 100, 200}, Point{50, 40});
  int highlighted = 0;
  for (int v = 40; v < 140; ++v)
    for (int h = 50; h < 250; ++h) highlighted += Pixel(port, h, v) == plat::kHiliteColor;
  EXPECT_GT(highlighted, 100);
  plat::SetPort(saved);
  plat::DisposeGWorld(port);

  // A size without area and a height of 40000 both yield no world, so callers must be ready for a
  // null result.
  EXPECT_EQ(view.RenderToWorld(0, 10), nullptr);
  EXPECT_EQ(view.RenderToWorld(10, 40000), nullptr);
}

}  // namespace html_view_test
