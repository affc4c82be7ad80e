#include "export/export_messages.h"

namespace korvane::export_messages {

std::string writeFailed(const std::string& fileName, const std::string& reason) {
    return format("Stream write error: %s (%s)", fileName.c_str(), reason.c_str());
}

std::string excelTextCut(const std::string& sheetName, int row, int column, std::size_t length,
                         std::size_t limit) {
    return format("Text of %zu characters cut to %zu in worksheet \"%s\", row %d, column %d",
                  length, limit, sheetName.c_str(), row + 1, column + 1);
}

}  // namespace korvane::export_messages
