// Phone-sized photos for the benchmarks, drawn once with Qt and kept in the build folder.
#pragma once

#include <string>
#include <vector>

// The first `count` (at most 100) of the photos in build/bench-photos: 4032 x 3024 JPEGs with a
// photo's detail, each different from the others, made where they are not there yet.
std::vector<std::string> PhonePhotos(int count);
