#pragma once
#include <cstdint>
#include <vector>

#include "image/CImageTileFwd.h"
#include "util/CVector2.h"

namespace kiln {

// Reading the canvas for the watercolour load: a square grid of sample
// points and the mean colour or value of a tiled image over them. Points
// outside the image or in absent tiles read as transparent black (value 0).

// Appends 17 x 17 points covering the square of the given side centred on
// (cx, cy), edges included, row by row.
void MakeSampleGrid(std::vector<CVector2<double>>& points, double cx, double cy, double side);

// Alpha-weighted mean: transparent samples lower the mean alpha but do not
// darken the mean colour. 0 when every sample is transparent.
uint32_t SampleMeanColor32(const CImageTile32& image, const std::vector<CVector2<double>>& points);

// Plain mean value; 0 for no points.
uint8_t SampleMeanValue8(const CImageTile8& image, const std::vector<CVector2<double>>& points);

} // namespace kiln
