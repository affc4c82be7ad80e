#include "export/image_files.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/file_names.h"
#include "export/export_messages.h"
#include "export/export_paths.h"
#include "export/output_file.h"

namespace korvane {

ImageFiles::ImageFiles(const std::string& targetFileName)
    : directory_(changeFileExt(targetFileName, ".images")),
      directoryName_(extractFileName(directory_)),
      title_(fileTitle(targetFileName)) {}

std::string ImageFiles::save(const CellImage& image) {
    if (!directoryReady_) {
        if (::mkdir(directory_.c_str(), 0777) != 0 && errno != EEXIST)
            throw ExportError(export_messages::kCannotCreateOutputFile);
        directoryReady_ = true;
    }
    std::string name = title_;
    name += '_';
    name += std::to_string(++count_);
    name += '.';
    name += image.extension;
    OutputFile file(directory_ + "/" + name);
    file.write(image.bytes);
    file.close();
    return directoryName_ + "/" + name;
}

}  // namespace korvane
