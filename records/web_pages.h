// The board's web pages: pyramid.html, the pyramid bulletin as a caller's terminal shows
// it, and index.html, the standings as a table beside that pyramid. Both stand alone:
// no fonts, styles or scripts from elsewhere, readable without script, and every roster
// text escaped.
#pragma once

#include <string>

#include "records/web_standings.h"

namespace trivarch {

// The web files' names in the board's web directory.
inline constexpr const char* kWebIndexFile = "index.html";
inline constexpr const char* kWebPyramidFile = "pyramid.html";
inline constexpr const char* kWebStandingsFile = "standings.json";

// Each page line by line (the standings table of a large roster is never held whole).
void PyramidPage(const WebStandings& standings, const LineSink& out);
void IndexPage(const WebStandings& standings, const LineSink& out);

}  // namespace trivarch
