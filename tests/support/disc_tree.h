// Source folders for disc images, and the comparison of an extracted image with them.
#pragma once

#include <gtest/gtest.h>

#include "orvalt/orvalt.h"
#include "support/files.h"

namespace orvalt::test {

/// Makes the folder `name` with long, colliding and non-ASCII names, an empty file, nested folders
/// and a directory of several sectors. No name has to be changed for Joliet or UDF.
std::string MakeAwkwardFolder(const TempFolder& folder, const std::string& name);

/// Adds a folder by its wide path; throws, and so fails the test, unless that succeeds.
void AddFolder(IDiscDirectory& directory, const std::string& path);

/// Both folders hold the same names with the same content.
testing::AssertionResult SameFolders(const std::string& actual, const std::string& expected);

/// The sorted checksums of all files below `folder`, for names that an image has changed.
std::string ContentsOf(const std::string& folder);

/// Has 7z test and extract an image, as the `type` "iso" (Joliet if it is there) or "udf".
void ExtractWith7z(const std::string& image, const std::string& type, const std::string& folder);
/// Extracts the image as it is, for the caller to compare the files. 7z then reports an error,
/// since it does not look for the last anchor behind the second volume recognition sequence; a copy
/// without those three sectors must pass with no complaint.
void ExtractUdf250With7z(const std::string& image, const std::string& folder);

}  // namespace orvalt::test
