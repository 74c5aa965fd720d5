// Everything that a host of the Orvalt disc-authoring engine needs.
#pragma once

#include "orvalt/base.h"
#include "orvalt/byte_stream.h"
#include "orvalt/classes.h"
#include "orvalt/com_ptr.h"
#include "orvalt/copyright_file.h"
#include "orvalt/data_cd.h"
#include "orvalt/disc_directory.h"
#include "orvalt/dvd_image.h"
#include "orvalt/highlight.h"
#include "orvalt/mpeg_encoder.h"
#include "orvalt/photo_set.h"
#include "orvalt/progress.h"
#include "orvalt/results.h"
#include "orvalt/share_log.h"
#include "orvalt/subpicture.h"
