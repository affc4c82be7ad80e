#include "batch/usage_line.h"

#include "batch/batch_messages.h"
#include "export/export_formats.h"

namespace korvane {

std::string usageCommandLine() {
    std::string line(batch_messages::kUsageCommandPrefix);
    for (const ExportFormatInfo& format : exportFormats()) {
        if (&format != &exportFormats().front()) line += batch_messages::kUsageFormatSeparator;
        line += format.name;
    }
    line += batch_messages::kUsageCommandEnd;
    return line;
}

}  // namespace korvane
