// The classes that a host can create. Each may be aggregated.
#pragma once

#include "orvalt/base.h"

/// DVD-Video and HD DVD authoring, single VOBs and disc images.
inline constexpr CLSID CLSID_ZdvdVideo = orvalt::ParseGuid("e839ce8c-2488-42d9-9e20-74de4ea6ab83");
/// Video CD 2.0 images.
inline constexpr CLSID CLSID_ZvcdVideo = orvalt::ParseGuid("7914f9c6-fc67-4c82-8144-f5a3285027d8");
/// Super Video CD images.
inline constexpr CLSID CLSID_ZsvdVideo = orvalt::ParseGuid("888b3623-c6bf-4f71-b41c-5a1ba6534718");
/// Describes a source and tells which discs it is fit for.
inline constexpr CLSID CLSID_ZmpgInfo = orvalt::ParseGuid("7fbba1ce-4f00-45b9-8e82-400a48bc0053");
/// Data CD images.
inline constexpr CLSID CLSID_ZdcdDataCd = orvalt::ParseGuid("2fb4f98f-5166-43d7-aace-add35948d9be");
/// Takes one elementary stream out of a source.
inline constexpr CLSID CLSID_QVXDVDStream =
    orvalt::ParseGuid("ac1cc426-0017-4186-8edb-489831d9cd52");
/// The archive of HD DVD advanced content.
inline constexpr CLSID CLSID_QVXArchivedData =
    orvalt::ParseGuid("f4702b35-528d-4a89-a394-c097fed3f5ec");
/// Codes pictures into MPEG stills.
inline constexpr CLSID CLSID_QVXMpegEncoder =
    orvalt::ParseGuid("79e11835-4ee1-4d6a-b68d-3cfccf3c0dbe");
/// Connects the host to the engine's log.
inline constexpr CLSID CLSID_IZXShareLog =
    orvalt::ParseGuid("5796535b-55ca-4775-bc0e-aa5ea1cdfba7");

/// The type library, "Orvalt 1.0 Type Library".
inline constexpr GUID LIBID_ORVALTLib = orvalt::ParseGuid("b612719d-1764-457b-a6ae-de53cec7f99a");
