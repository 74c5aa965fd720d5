/*
 * Builds multiplexes, transport packets, CD sectors and AVI files, and checks what the engine's
 * media stream hands out for a given selector. Tests get a stream through TryOpen or Open, from
 * one host stream or a list of paths, and drain it with ReadToEnd or ReadAll; Demultiplexed does
 * both for data in memory. Real multiplexes come from MakeMedia and are compared with the
 * elementary streams that went in, while byte builders such as Packet, Chunk and TsPacket make the
 * damaged and rare cases. The tests keep a host stream alive for as long as the media stream
 * opened on it.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "support/engine.h"
#include "support/fake_host.h"
#include "support/header_builder.h"
#include "support/media.h"

namespace orvalt::test {
namespace {

constexpr size_t kTsPacketBytes = 188;

// Hands the result back instead of checking it, so that tests of failure can compare the code. The
// Open overload for a host stream puts Must around it.
HRESULT TryOpen(IByteStream& source, int selector, ComPtr<IMediaStream>* stream) {
  return Create<IQVXDVDStreamApi>(CLSID_QVXDVDStream)
      ->CreateStream(&source, selector, stream->Put());
}

ComPtr<IMediaStream> Open(IByteStream& source, int selector) {
  ComPtr<IMediaStream> stream;
  Must(TryOpen(source, selector, &stream));
  return stream;
}

// The temporary from NameList lives to the end of the full expression, which is long enough for
// the call to read the names.
ComPtr<IMediaStream> Open(const std::vector<std::string>& paths, int selector) {
  ComPtr<IMediaStream> stream;
  Must(Create<IQVXDVDStreamApi>(CLSID_QVXDVDStream)
           ->CreateStream2(NameList(paths).data(), static_cast<int>(paths.size()), selector,
                           stream.Put()));
  return stream;
}

/// Takes the first short read for the end, as the multiplexers do.
HRESULT ReadToEnd(IMediaStream& stream, Bytes* all) {
  // 30001 is no multiple of 188, 2048 or 2324, so the ends of the reads wander through packets and
  // sectors. If the data ends exactly at the end of a piece, one more read gives 0 bytes and ends
  // the loop.
  for (Bytes piece(30001);;) {
    uint32_t read = 0;
    const HRESULT result = stream.Read(piece.data(), static_cast<uint32_t>(piece.size()), &read);
    // Appended before the result is looked at, so that what a failing read still delivered is kept
    // for the comparison.
    all->insert(all->end(), piece.begin(), piece.begin() + read);
    if (FAILED(result) || read < piece.size()) return result;
  }
}

Bytes ReadAll(IMediaStream& stream) {
  Bytes all;
  Must(ReadToEnd(stream, &all));
  return all;
}

// The stream that Open returns is a temporary and is released at the end of the statement, before
// the host stream that it reads from.
Bytes Demultiplexed(const Bytes& source, int selector) {
  MemoryStream stream(source);
  return ReadAll(*Open(stream, selector));
}

std::string Video() { return DvdVideo(Tv::kPal, 1); }

/// The video and two audio streams, copied into a multiplex.
std::string Multiplex(const std::string& name, const std::string& first, const std::string& second,
                      const std::string& format) {
  // The order of the maps fixes the numbers of the audio streams: `first` is ZSELECT_AUDIO_0 and
  // `second` the one after it. Copying instead of coding keeps the bytes of the inputs, which is
  // what lets the tests compare them with what comes out.
  return MakeMedia(name, "-fflags +genpts -i " + Video() + " -i " + first + " -i " + second +
                             " -map 0 -map 1 -map 2 -c copy -f " + format);
}

// The two audio streams differ in bit rate, so that a mix-up between them shows in the bytes.
std::string Vob() {
  return Multiplex("two.vob", Tone("ac3", 1), Tone("ac3", 1, "-b:a 448k"), "dvd");
}
std::string Ts() { return Multiplex("two.ts", Tone("mp2", 1), Tone("ac3", 1), "mpegts"); }

Bytes Mpeg2Pack() { return {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8}; }

// The length goes into 16 bits, so a body has to stay below 65536 bytes.
Bytes Packet(uint8_t streamId, const Bytes& body) {
  return Joined({HeaderBuilder().StartCode(streamId).Put(16, body.size()).Done(), body});
}

/// A pack with one packet of private stream 1 that has no time stamp.
Bytes PrivatePack(const Bytes& payload) {
  // The three bytes in front end the packet header with a header length of 0, so the first byte of
  // `payload` is the number of the substream.
  return Joined({Mpeg2Pack(), Packet(0xBD, Joined({{0x81, 0, 0}, payload}))});
}

Bytes Le32(size_t value) {
  return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

Bytes Chunk(const std::string& id, const Bytes& body) {
  return Joined({TextBytes(id), Le32(body.size()), body});
}

// The type is part of the body here, so the size of the list counts its four bytes as well.
Bytes List(const std::string& id, const std::string& type, const Bytes& body) {
  return Chunk(id, Joined({TextBytes(type), body}));
}

TEST(MediaStream, GivesBackWhatWentIntoAMultiplex) {
  const std::string mpeg1 =
      Multiplex("system.mpg", Tone("mp2", 1), Tone("mp2", 1, "-b:a 128k"), "mpeg");
  const std::string dts = Multiplex("dts.vob", Tone("dts", 1), Tone("dts", 1), "dvd");
  // Raw selectors give back the file as it is. So do the last two cases, whose sources are no
  // multiplex: there is nothing to take out, even when video is asked of a WAV file.
  const struct {
    std::string source;
    int selector;
    std::string expected;
  } cases[] = {
      {Vob(), ZSELECT_VIDEO, Video()},
      {Vob(), ZSELECT_VIDEO_SURVEY, Video()},
      {Vob(), ZSELECT_AUDIO_0, Tone("ac3", 1)},
      {Vob(), ZSELECT_AUDIO_0 + 1, Tone("ac3", 1, "-b:a 448k")},
      {Vob(), ZSELECT_RAW, Vob()},
      {dts, ZSELECT_AUDIO, Tone("dts", 1)},
      {mpeg1, ZSELECT_VIDEO, Video()},
      {mpeg1, ZSELECT_AUDIO_0 + 1, Tone("mp2", 1, "-b:a 128k")},
      {Ts(), ZSELECT_VIDEO, Video()},
      {Ts(), ZSELECT_AUDIO, Tone("mp2", 1)},
      {Ts(), ZSELECT_AUDIO_0 + 1, Tone("ac3", 1)},
      {Ts(), ZSELECT_RAW, Ts()},
      {Video(), ZSELECT_VIDEO, Video()},
      {Tone("wav", 1), ZSELECT_VIDEO, Tone("wav", 1)},
  };
  for (const auto& [source, selector, expected] : cases) {
    SCOPED_TRACE(source + ", selector " + std::to_string(selector));
    const auto stream = Open({source}, selector);
    EXPECT_TRUE(SameBytes(ReadAll(*stream), LoadBytes(expected)));
    uint32_t percent = 0;
    EXPECT_OK(stream->GetProgress(&percent));
    EXPECT_EQ(percent, 100U);
    // The second pass has to give the same bytes as the first, so rewinding must also drop
    // whatever the stream had buffered or counted.
    ASSERT_OK(stream->Rewind());
    EXPECT_TRUE(SameBytes(ReadAll(*stream), LoadBytes(expected)));
  }
}

TEST(MediaStream, ReadsAListOfFilesCutAnywhereAsOne) {
  const TempFolder folder;
  for (const std::string& source : {Vob(), Ts(), Video()}) {
    const Bytes bytes = LoadBytes(source);
    // The parts hold 2, 4097, 0 and 195902 bytes and the rest. The first is too short for a start
    // code, the third is empty, and the other cuts fall at odd places. A source has to be longer
    // than 200001 bytes, or the last difference would wrap.
    const size_t cuts[] = {0, 2, 4099, 4099, 200001, bytes.size()};
    std::vector<std::string> paths;
    for (size_t i = 1; i < std::size(cuts); ++i) {
      const auto part = std::span(bytes).subspan(cuts[i - 1], cuts[i] - cuts[i - 1]);
      paths.push_back(folder.Write("part" + std::to_string(i), part));
    }
    // The stream is gone after this statement, so the next source can write its parts under the
    // same names.
    EXPECT_TRUE(SameBytes(ReadAll(*Open(paths, ZSELECT_VIDEO)), LoadBytes(Video()))) << source;
  }
}

TEST(MediaStream, ReturnsAFailedReadInPlaceOfAnEarlyEnd) {
  for (const std::string& source : {Vob(), Ts(), Video()}) {
    MemoryStream host(LoadBytes(source));
    // Host reads stay far shorter than the data, so the engine must not take a short one for the
    // end.
    host.maxReadBytes = 1000;
    host.failFrom = 300000;
    Bytes delivered;
    // Open has to succeed here: the failure lies beyond what opening reads and must come out of a
    // later read.
    EXPECT_RESULT(ReadToEnd(*Open(host, ZSELECT_VIDEO), &delivered), kHostFailure) << source;
    // Now the failure lies within what opening itself reads, so creating the stream returns it.
    host.failFrom = 5000;
    ComPtr<IMediaStream> stream;
    EXPECT_RESULT(TryOpen(host, ZSELECT_VIDEO, &stream), kHostFailure) << source;
  }
}

TEST(MediaStream, RefusesWhatItCannotOpenAndLeavesThePointerAlone) {
  const TempFolder folder;
  // Selectors out of range are invalid arguments. Those in range that find no stream are a matter
  // of format: the file has two audio streams, so ZSELECT_AUDIO_0 + 2 asks for a third.
  const struct {
    std::string path;
    int selector;
    HRESULT expected;
  } cases[] = {
      {Vob(), 64, E_INVALIDARG},
      {Vob(), -1, E_INVALIDARG},
      {Vob(), 6, ORV_E_FORMAT},
      {Vob(), ZSELECT_AUDIO_0 + 2, ORV_E_FORMAT},
      {Vob(), ZSELECT_SUBPICTURE, ORV_E_FORMAT},
      {folder / "missing", ZSELECT_VIDEO, ORV_E_OPEN},
      {folder.Write("empty", ""), ZSELECT_VIDEO, ORV_E_READ},
  };
  const auto api = Create<IQVXDVDStreamApi>(CLSID_QVXDVDStream);
  const auto survey = Open({Vob()}, ZSELECT_AUDIO_SURVEY);
  for (const auto& [path, selector, expected] : cases) {
    // A live stream serves as the start value, without a reference of its own. A failing call must
    // neither release it nor put null or something else in its place.
    IMediaStream* stream = survey.Get();
    EXPECT_RESULT(api->CreateStream2(path.c_str(), 1, selector, &stream), expected) << selector;
    EXPECT_EQ(stream, survey.Get());
  }
  ComPtr<IMediaStream> stream;
  EXPECT_RESULT(api->CreateStream(nullptr, ZSELECT_VIDEO, stream.Put()), E_POINTER);
}

TEST(MediaStream, FindsTheFirstPackWithin64KiBAndSparseStreamsOnlyOfSubpictures) {
  const Bytes audio = PrivatePack({0x80, 1, 0, 1, 'a'});
  // The pack starts at offset 65536, the last place where it is still found. One more byte in
  // front, as in `tooLate`, and the data passes through unchanged as if it were no multiplex.
  const Bytes late = Joined({Bytes(65536, 0x55), audio});
  MemoryStream host(late);
  const auto stream = Open(host, ZSELECT_AUDIO);
  EXPECT_EQ(ReadAll(*stream), TextBytes("a"));
  ASSERT_OK(stream->Rewind());
  EXPECT_EQ(ReadAll(*stream), TextBytes("a"));
  const Bytes tooLate = Joined({{0x55}, late});
  EXPECT_TRUE(SameBytes(Demultiplexed(tooLate, ZSELECT_AUDIO), tooLate));
  // Here the pack lies only 16 bytes in, but the AIFF header comes first and settles what the data
  // is, so no pack is looked for.
  const Bytes aiff = Joined({TextBytes("FORM....AIFFCOMM"), audio});
  EXPECT_EQ(Demultiplexed(aiff, ZSELECT_AUDIO), aiff);

  Bytes sparse;
  // The packs put 8400 bytes without a packet in front of the streams. Subpictures are still found
  // behind them, but the audio packet right there is not, and asking for audio fails.
  for (int i = 0; i < 600; ++i) sparse = Joined({sparse, Mpeg2Pack()});
  sparse = Joined({sparse, audio, PrivatePack({0x23, 's'}), PrivatePack({0x21, 't'})});
  EXPECT_EQ(Demultiplexed(sparse, ZSELECT_SUBPICTURE), TextBytes("s"));
  EXPECT_EQ(Demultiplexed(sparse, ZSELECT_SUBPICTURE_0 + 1), TextBytes("t"));
  MemoryStream sparseHost(sparse);
  ComPtr<IMediaStream> missing;
  EXPECT_RESULT(TryOpen(sparseHost, ZSELECT_AUDIO, &missing), ORV_E_FORMAT);
}

TEST(MediaStream, FollowsPayloadsAndTimeStampsOfAnExtendedStream) {
  const auto vc1Pack = [](const Bytes& times, uint8_t extension, const std::string& payload) {
    // The third byte is the length of the rest of the header: 5 for the extension alone, and 15
    // when the ten bytes of time stamps come before it.
    const Bytes flags = {0x81, uint8_t(times.empty() ? 0x01 : 0xC1), uint8_t(times.size() + 5)};
    const Bytes pesExtension = {0x1F, 0x60, 0xE8, 0x81, extension};  // P-STD buffer, then the id
    return Joined(
        {Mpeg2Pack(), Packet(0xFD, Joined({flags, times, pesExtension, TextBytes(payload)}))});
  };
  const Bytes times = {0x31, 0, 0x05, 0xBF, 0x21, 0x11, 0, 0x05, 0xA3, 0x01};  // 90000, 86400
  // The packs share stream id 0xFD and differ in the extension. The first one chooses 0x55, so the
  // payload "other" of 0x56 must be left out.
  MemoryStream host(
      Joined({vc1Pack({}, 0x55, "abc"), vc1Pack({}, 0x56, "other"), vc1Pack(times, 0x55, "de")}));
  const auto stream = Open(host, ZSELECT_VIDEO);
  // The size is asked before a read and the time stamps after it, for the payload just read. The
  // last row is the end of the data: nothing is left to read, and the time stamps stay those of
  // the payload before.
  const uint32_t expected[][3] = {{3, ZPTS_NONE, ZPTS_NONE}, {2, 90000, 86400}, {0, 90000, 86400}};
  for (const auto& [size, pts, dts] : expected) {
    uint32_t actual[3] = {};
    EXPECT_OK(stream->GetPayloadSize(&actual[0]));
    char text[3];
    EXPECT_OK(stream->Read(text, size, nullptr));
    EXPECT_OK(stream->GetPts(&actual[1], &actual[2]));
    EXPECT_THAT(actual, testing::ElementsAre(size, pts, dts));
  }
}

Bytes LpcmHeaderOf(IMediaStream& stream) {
  LpcmHeaderInfo* lpcm = nullptr;
  Must(stream.GetLpcmHeader(&lpcm));
  // Here nForm is the length of the header in bytes. They are copied, as the stream behind the
  // pointer may be a temporary of the caller.
  return {lpcm->header, lpcm->header + lpcm->nForm};
}

TEST(MediaStream, TakesTheLpcmHeaderOffInTheFormOfTheDisc) {
  // After the substream number and three more bytes come six bytes that are split by the form of
  // the disc: 3 of header and 3 of samples for DVD, 5 and 1 for HD DVD.
  const Bytes pack = PrivatePack({0xA0, 1, 0, 4, 11, 12, 13, 14, 15, 16});
  MemoryStream dvd(pack);
  EXPECT_EQ(LpcmHeaderOf(*Open(dvd, ZSELECT_AUDIO)), Bytes({11, 12, 13}));
  EXPECT_EQ(ReadAll(*Open(dvd, ZSELECT_AUDIO)), Bytes({14, 15, 16}));
  // The same pack follows, so the packet of stream 0xBF in front of it is what switches the stream
  // to the longer header.
  MemoryStream hdDvd(Joined({Mpeg2Pack(), Packet(0xBF, {4}), pack}));
  EXPECT_EQ(LpcmHeaderOf(*Open(hdDvd, ZSELECT_AUDIO)), Bytes({11, 12, 13, 14, 15}));
  EXPECT_EQ(ReadAll(*Open(hdDvd, ZSELECT_AUDIO)), Bytes({16}));
}

/// Samples that look like a program stream, and the host's word that they are not.
class DescribedLpcm : public FakeObject<IByteStream, IStreamAttributes> {
 public:
  HRESULT ORVALT_CALL GetSize(uint64_t* size) override { return m_bytes.GetSize(size); }
  HRESULT ORVALT_CALL Seek(uint64_t position) override { return m_bytes.Seek(position); }
  HRESULT ORVALT_CALL Read(void* buffer, uint32_t count, uint32_t* read) override {
    return m_bytes.Read(buffer, count, read);
  }
  HRESULT ORVALT_CALL Lock() override { return m_bytes.Lock(); }
  HRESULT ORVALT_CALL Unlock() override { return m_bytes.Unlock(); }
  HRESULT ORVALT_CALL Reserved() override { return E_NOTIMPL; }
  // Each query returns `answer`, even for an id that fills in nothing, so one assignment to
  // `answer` makes them fail together.
  HRESULT ORVALT_CALL GetAttribute(uint32_t id, void* value) override {
    if (id == ZATTRIBUTE_KIND) *static_cast<uint32_t*>(value) = ZSTREAM_KIND_LPCM;
    if (id == ZATTRIBUTE_LPCM) {
      *static_cast<ZLPCM_ATTRIBUTES*>(value) = {1, 0, 3, 2, 1, 5, 0x80, 1, 2, 9};
    }
    return answer;
  }

  HRESULT answer = S_OK;

 private:
  // A bare pack header, which the engine would otherwise take for the start of a program stream.
  MemoryStream m_bytes{Mpeg2Pack()};
};

TEST(MediaStream, BelievesAHostThatDescribesItsLpcm) {
  DescribedLpcm host;
  EXPECT_EQ(LpcmHeaderOf(*Open(host, ZSELECT_AUDIO)), Bytes({0x87, 0x15, 0x80, 0x12, 9}));
  // The bytes come out whole: the description of the host outweighs what the data looks like.
  EXPECT_EQ(ReadAll(*Open(host, ZSELECT_AUDIO)), Mpeg2Pack());
  MpegFileInfo info;
  ASSERT_OK(Create<IZmpgInfoQueryEx>(CLSID_ZmpgInfo)->GetInfoFromStreamEx(&host, 0, &info));
  EXPECT_EQ(info.audio[0].nType, ZAUDIO_LPCM);
  // Six channels of 24 bits at 96000 Hz make 13824000 bits per second, so the information object
  // has used the same description.
  EXPECT_EQ(info.audio[0].nBitRate, 6U * 96000 * 24);

  // A failing query is not read as "no description": opening returns the code of the host.
  host.answer = kHostFailure;
  ComPtr<IMediaStream> stream;
  EXPECT_RESULT(TryOpen(host, ZSELECT_AUDIO, &stream), kHostFailure);
}

TEST(MediaStream, TakesThePacksOutOfCdXaSectors) {
  const auto sector = [](const Bytes& userData) {
    // 1 + 10 + 13 bytes make the 24 in front of the user data: 12 of sync pattern, whose last zero
    // is the first of the 13, and 12 of headers. Of the 2352 bytes, 2324 are then user data and 4
    // are left at the end.
    Bytes raw = Joined({{0}, Bytes(10, 0xFF), Bytes(13), userData});
    raw.resize(2352, 0xEE);
    return raw;
  };
  const auto file = [&](int gap) {
    Bytes bytes =
        Joined({TextBytes("RIFF....CDXAfmt "), Bytes(28), sector({}), sector(Mpeg2Pack())});
    for (int i = 0; i < gap; ++i) std::ranges::copy(sector({}), std::back_inserter(bytes));
    return Joined({bytes, sector(Mpeg2Pack())});
  };
  Bytes payload = Mpeg2Pack();
  payload.resize(2324, 0xEE);
  // A gap of 299 sectors without a pack is skipped, while one of 300 ends the data, so the second
  // pack no longer comes out.
  EXPECT_TRUE(SameBytes(Demultiplexed(file(299), ZSELECT_RAW), Joined({payload, payload})));
  EXPECT_TRUE(SameBytes(Demultiplexed(file(300), ZSELECT_RAW), payload));
  Bytes withoutSync = file(0);
  // The first sector starts at offset 44, so this breaks the second byte of its sync pattern. The
  // file then passes through with its RIFF header.
  withoutSync[45] = 0;
  EXPECT_TRUE(SameBytes(Demultiplexed(withoutSync, ZSELECT_RAW), withoutSync));

  // In a list, each file is taken as what it is.
  const TempFolder folder;
  const std::vector<std::string> list = {folder.Write("1.dat", file(0)),
                                         folder.Write("2.dat", withoutSync),
                                         folder.Write("3.dat", file(0))};
  EXPECT_TRUE(SameBytes(ReadAll(*Open(list, ZSELECT_RAW)),
                        Joined({payload, payload, withoutSync, payload, payload})));
}

TEST(MediaStream, JoinsTheVideoChunksOfAnMpegAvi) {
  const Bytes first = RandomBytes(1500, 1);
  const Bytes second = RandomBytes(701, 2);
  const auto avi = [&](const std::string& handler, const Bytes& beforeVideo) {
    const Bytes stream =
        List("LIST", "strl", Chunk("strh", Joined({TextBytes("vids" + handler), Bytes(48)})));
    const Bytes headers = List("LIST", "hdrl", Joined({Chunk("avih", Bytes(56)), stream}));
    const Bytes movi = List("LIST", "movi", Joined({beforeVideo, Chunk("00dc", first)}));
    // The video goes on in a second RIFF list, of type AVIX, so the reader has to look beyond the
    // end of the first one.
    return Joined({List("RIFF", "AVI ", Joined({headers, Chunk("JUNK", {}), movi})),
                   List("RIFF", "AVIX", List("LIST", "movi", Chunk("00dc", second)))});
  };
  for (const char* handler : {"MMES", "mmes"}) {
    EXPECT_TRUE(SameBytes(Demultiplexed(avi(handler, Chunk("01wb", Bytes(3))), ZSELECT_VIDEO),
                          Joined({first, second})));
  }
  // The second has a size that would wrap a 32-bit offset back to its own header.
  for (const Bytes& other :
       {avi("XVID", {}), avi("MMES", Joined({TextBytes("01wb"), Le32(0xFFFFFFF8)}))}) {
    EXPECT_TRUE(SameBytes(Demultiplexed(other, ZSELECT_VIDEO), other));
  }
}

/// A packet whose payload is made to fit by stuffing in an adaptation field.
Bytes TsPacket(int pid, bool unitStart, int counter, const Bytes& payload) {
  HeaderBuilder header;
  header.Put(8, 0x47)
      .Put(2, unitStart)
      .Put(14, pid)
      .Put(4, 3)
      .Put(4, counter)
      .Put(8, 183 - payload.size());
  return Joined({header.Done(kTsPacketBytes - payload.size()), payload});
}

TEST(MediaStream, ReadsOnThroughDamageInATransportStream) {
  const Bytes pat = {0, 0, 0xB0, 13, 0, 1, 0xC1, 0, 0, 0, 1, 0xE0, 0x20, 0, 0, 0, 0};
  // A map in two packets: private data on PID 0x30, which a descriptor registers as AC-3.
  const Bytes mapHead = {0, 2, 0xB0};
  // The section is cut within its length: 24 is the low byte and counts the 24 bytes after it. The
  // four zeros at the end stand in the place of the checksum, so the test relies on the engine
  // taking the map without a matching one.
  const Bytes mapTail = {24,   0, 1, 0xC1, 0,   0,   0xE0, 0x30, 0xF0, 0, 6, 0xE0, 0x30,
                         0xF0, 6, 5, 4,    'A', 'C', '-',  '3',  0,    0, 0, 0};
  const auto text = [](int counter, const std::string& payload) {
    return TsPacket(0x30, false, counter, TextBytes(payload));
  };
  Bytes stray(11 * kTsPacketBytes);
  stray[100] = 0x47;  // a sync byte that no other follows
  const Bytes source = Joined({
      TsPacket(0, true, 0, pat),
      TsPacket(0x20, true, 0, mapHead),
      TsPacket(0x20, false, 5, mapTail),  // packets were lost
      TsPacket(0x20, true, 6, mapHead),
      TsPacket(0x20, false, 7, mapTail),
      text(15, "before the first header"),
      TsPacket(0x30, true, 0, Packet(0xBD, {0x81, 0, 0, 'a'})),
      text(1, "b"),
      text(1, "b"),
      Bytes(10 * kTsPacketBytes),  // packets without their sync byte
      text(4, "c"),
      text(5, "d"),
      text(6, "e"),
      stray,
      text(7, "f"),
      text(8, "g"),
      text(9, "h"),
  });
  // A byte is missing: the next packet's sync byte takes its place, and that packet is lost.
  Bytes shortPacket = text(10, "i");
  shortPacket.erase(shortPacket.begin() + 5);
  const Bytes cut = Joined({source, shortPacket, text(11, "lost"), text(12, "j"), text(13, "k")});
  const LogCapture log;
  // The repeated "b" is reported but still delivered. "lost" is missing because 187 bytes of its
  // packet are skipped after its sync byte was used up.
  EXPECT_EQ(Demultiplexed(cut, ZSELECT_AUDIO), TextBytes("abbcdefghGjk"));
  // The number after the class counts the packets read so far, from 0 and without the skipped
  // bytes. For lost packets the last two numbers are the counter expected and the one found.
  EXPECT_EQ(log.Text(),
            "CPsiSectionBase 2 0x0020: packet out of sequence\n"
            "CMpegPesBase 8 0x0030: suspected duplicated packet\n"
            "*Warning: CTsSource 9: sync byte missing, 1880 bytes skipped\n"
            "CMpegPesBase 9 0x0030: packet out of sequence 2 4\n"
            "*Warning: CTsSource 12: sync byte missing, 2068 bytes skipped\n"
            "*Warning: CTsSource 16: sync byte missing, 187 bytes skipped\n"
            "CMpegPesBase 16 0x0030: packet out of sequence 11 12\n");

  // Too much is missing to find the packets again, or the data ends without them. A second PES
  // packet ends the payload that the stream is opened with, so that the loss shows in a read.
  const Bytes second = TsPacket(0x30, true, 10, Packet(0xBD, {0x81, 0, 0, 'i'}));
  const Bytes last = text(11, "j");
  const struct {
    Bytes damage;
    HRESULT result;
    const char* delivered;
    std::string line;
  } losses[] = {
      {Joined({Bytes(65537), last}), ORV_E_BAD_HEADER, "abbcdefgh",
       "*Error: CTsSource 16: sync byte missing, not found again in 65536 bytes\n"},
      {Joined({last, Bytes(2 * kTsPacketBytes)}), S_OK, "abbcdefghij",
       "*Warning: CTsSource 17: the data ends in 376 bytes that are no packet\n"},
  };
  for (const auto& [damage, result, delivered, line] : losses) {
    MemoryStream host(Joined({source, second, damage}));
    const LogCapture lossLog;
    Bytes read;
    EXPECT_RESULT(ReadToEnd(*Open(host, ZSELECT_AUDIO), &read), result);
    EXPECT_EQ(read, TextBytes(delivered));
    // Opening and reading also log the earlier damage again, so just the new line is looked for.
    EXPECT_THAT(lossLog.Text(), testing::HasSubstr(line));
  }
}

}  // namespace
}  // namespace orvalt::test
