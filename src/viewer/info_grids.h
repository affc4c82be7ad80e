#pragma once

namespace korvane::viewer {

class PropertyGrid;

// The categories and rows of the two information panels, in the order they are shown.
void buildParadoxGrid(PropertyGrid& grid);
void buildDbaseGrid(PropertyGrid& grid);

}  // namespace korvane::viewer
