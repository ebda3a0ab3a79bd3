#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/imaging/ImageHeader.h"
#include "core/imaging/ImageSource.h"

namespace voxira {

// One image file. Setting the name reads the file's header once; the size, depth and
// colormap are answered from it without opening the file again.
class ImageSourceFile : public ImageSource {
public:
    ImageSourceFile() = default;
    // The name and a copy of the header (none for an empty name); no file is read.
    ImageSourceFile(const ImageSourceFile& other);
    ImageSourceFile& operator=(const ImageSourceFile& other);
    ~ImageSourceFile() override;

    ImageSourceFile* clone() const override;
    int getType() const override { return ImageSourceType::File; }
    // The name is set; a header read that failed still counts.
    bool isValid() const override { return !filename_.empty(); }
    int getRows() const override { return header_ ? header_->getRows() : 0; }
    int getCols() const override { return header_ ? header_->getCols() : 0; }
    int getDepth() const override { return header_ ? header_->getDepth() : 0; }
    const Colormap* getColormap() const override;

    // Stores the name and reads the file's header. A read error passes on with this member
    // traced; the name is kept and the header left as the failed read made it.
    void setFilename(const std::string& name);
    const std::string& getFilename() const { return filename_; }

    // One source per name, each header read as setFilename reads it, several files at once.
    // errors[i] holds the failure of a read that failed, null where the header was read.
    static std::vector<ImageSourceFile> readFiles(const std::vector<std::string>& names,
                                                  std::vector<std::exception_ptr>& errors);
    // As above, throwing the failure of the first file in the list that failed.
    static std::vector<ImageSourceFile> readFiles(const std::vector<std::string>& names);

private:
    std::string filename_;
    std::unique_ptr<ImageHeader> header_;
};

} // namespace voxira
