/*
 * Connects Image to file input and output. Saving hands the image to an ImageWriter with dir and
 * name joined by a slash, and loading hands it to an ImageReader with the two run together.
 */
#include "core/imaging/Image.h"

#include "core/imaging/ImageReader.h"
#include "core/imaging/ImageWriter.h"

namespace voxira {

Image::Image(const std::string& name, const std::string& dir)
{
    load(name, dir);
}

void Image::save(const std::string& name, const std::string& dir, bool overwrite) const
{
    const std::string path = dir.empty() ? name : dir + "/" + name;
    ImageWriter().write(*this, path, overwrite);
}

void Image::load(const std::string& name, const std::string& dir)
{
    ImageReader reader;
    reader.read(*this, dir + name);
}

} // namespace voxira
