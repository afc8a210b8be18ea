// The fixed texts that the song records, the music player, the segment download, the category
// lookups and the song-data server (tools/song_data_server) share. Each is written once here;
// the client and the server both read them, so the two can never disagree.
//
// Segment reply (GET base + SegmentPath + ?title=..&artist=..&album=..): one JSON object whose
// first member, SegmentsMember, holds the segment block: one segment a line, each line ended
// by LineSeparator, fields split by FieldSeparator: flag, label ("part:part"), start seconds,
// end seconds followed by EndFieldSuffix. Both separators are characters JSON leaves as they
// are, so the same bytes read as text or as JSON:
//     {"timing":"0|intro:calm|0|12.5sec;1|verse:drive|12.5|40sec;","category":"Electronic"}
// The text reader finds the block SegmentBlockOffset characters after SegmentStartMarker (the
// member's name and the opening quote) and up to SegmentEndMarker (the closing quote before
// the next member); it drops the end field's last three characters, which the JSON reader
// deletes as RemovalLiteral. A line labelled MarkerLabel is a marker, not a segment.
//
// Category lookup (POST base + CategoryPath): a single body {"song":"title - artist"} is
// answered by a one-element array ["category"], cut out as the text from index 2 to one
// character before the first CategoryEndMarker; a batch body ["title - artist",...] (a JSON
// array, which is how the server tells the two apart) is answered by a JSON array of
// categories in the batch's order. Titles and artists are JSON-escaped in both bodies.
// NoCategory and NoCategoryInBatch stand for "no category known".
//
// This header is plain data so that the server tool uses it without the engine.
#pragma once

#include <cstddef>
#include <string_view>

namespace SongData {

// ---- records and files -------------------------------------------------------------------
// The url of a song that ships with the game.
inline constexpr std::string_view BuiltInMarker = "builtin://song";
// A title, artist or album that contains this (lower-cased) stands for "not known".
inline constexpr std::string_view MissingValueMarker = "unknown";
// What a record shows in place of an unknown title, artist or album, and as its category
// until one is known.
inline constexpr std::string_view RecordPlaceholder = "-";
// Joins title and artist in file names and in the category lookup bodies.
inline constexpr std::string_view TitleArtistSeparator = " - ";
inline constexpr std::string_view SegmentFileExtension = ".segments";
inline constexpr std::string_view CategoryFileExtension = ".category";
// Minutes and seconds of a duration.
inline constexpr std::string_view DurationFormat = "{0}:{1:00}";

// ---- the service -------------------------------------------------------------------------
// Where the local server listens unless --song-data says otherwise.
inline constexpr std::string_view DefaultBaseUrl = "http://127.0.0.1:8765";
// The segment request is SegmentPrefix + base + SegmentPath + the three parameters.
inline constexpr std::string_view SegmentPrefix = "";
inline constexpr std::string_view SegmentPath = "/segments";
inline constexpr std::string_view TitleParameter = "?title=";
inline constexpr std::string_view ArtistParameter = "&artist=";
inline constexpr std::string_view AlbumParameter = "&album=";
// The song data request: base + SongDataPath + the same three parameters and two optional
// numbers.
inline constexpr std::string_view SongDataPath = "/songdata";
inline constexpr std::string_view Extra1Parameter = "&offset=";
inline constexpr std::string_view Extra2Parameter = "&limit=";
// The category lookup address: CategoryPrefix + base + CategoryPath.
inline constexpr std::string_view CategoryPrefix = "";
inline constexpr std::string_view CategoryPath = "/category";
inline constexpr std::string_view CategoryMediaType = "application/json; charset=utf-8";

// ---- the segment reply -------------------------------------------------------------------
inline constexpr std::string_view SegmentsMember = "timing";
inline constexpr std::string_view CategoryMember = "category";
// The segments member's name and the quotes around the colon: nine characters, after which
// the block begins.
inline constexpr std::string_view SegmentStartMarker = "timing\":\"";
inline constexpr std::size_t SegmentBlockOffset = 9;
static_assert(SegmentStartMarker.size() == SegmentBlockOffset);
// The end of the segments member's value and the start of the next member.
inline constexpr std::string_view SegmentEndMarker = "\",\"";
inline constexpr std::string_view LineSeparator = ";";
inline constexpr std::string_view FieldSeparator = "|";
// The text reader drops the end field's last three characters; the JSON reader deletes them.
inline constexpr std::string_view EndFieldSuffix = "sec";
inline constexpr std::size_t EndFieldSuffixLength = 3;
static_assert(EndFieldSuffix.size() == EndFieldSuffixLength);
inline constexpr std::string_view RemovalLiteral = EndFieldSuffix;
inline constexpr std::string_view MarkerLabel = "marker";

// ---- category lookups --------------------------------------------------------------------
inline constexpr std::string_view SingleBodyOpen = "{\"song\":\"";
inline constexpr std::string_view SingleBodyClose = "\"}";
inline constexpr std::string_view BatchBodyOpen = "[";
inline constexpr std::string_view BatchItemOpen = "\"";
inline constexpr std::string_view BatchItemClose = "\",";
// Closes the batch body (in place of its last comma) and ends a single reply's category.
inline constexpr std::string_view CategoryEndMarker = "]";
// A single reply is ["category"]: the category starts at index 2.
inline constexpr std::size_t CategoryReplyOffset = 2;
inline constexpr std::string_view NoCategory = "none";
// Not empty: the game's JSON reader reads an empty text in an array as no element.
inline constexpr std::string_view NoCategoryInBatch = "no-category";
// Labels the lookup's log lines.
inline constexpr std::string_view CategoryErrorPrefix = "Category lookup failed: ";

// ---- store lists -------------------------------------------------------------------------
// A search: base + StoreSearchPath + the term (spaces as SearchSpaceLiteral, then URL-escaped)
// + StoreCountryParameter + the store country + StoreListSuffix. The default list (the chart
// of a country): base + StoreChartPath + the store country + StoreListSuffix.
inline constexpr std::string_view StoreSearchPath = "/store/search?term=";
inline constexpr std::string_view StoreCountryParameter = "&country=";
inline constexpr std::string_view StoreChartPath = "/store/chart?country=";
inline constexpr std::string_view StoreListSuffix = "&media=song";
// A space of a search term travels as this; the server reads it back as a space.
inline constexpr std::string_view SearchSpaceLiteral = "+";
// The server's artwork and preview files: StoreFilesPath + a file name. Addresses in its
// file that start with "/" are sent back absolute, on the host the request was sent to.
inline constexpr std::string_view StoreFilesPath = "/store/files/";
// A search reply: {"results": [{"playable": true, "title": .., "artist": .., "album": ..,
// "preview": <stream URL>, "artwork": <picture URL>, "itemId": .., "storeUrl": ..}, ...]};
// a result whose playable flag is false is not listed.
inline constexpr std::string_view ResultsKey = "results";
inline constexpr std::string_view PlayableKey = "playable";
inline constexpr std::string_view TitleKey = "title";
inline constexpr std::string_view ArtistKey = "artist";
inline constexpr std::string_view AlbumKey = "album";
inline constexpr std::string_view PreviewKey = "preview";
inline constexpr std::string_view ArtworkKey = "artwork";
inline constexpr std::string_view ItemIdKey = "itemId";
inline constexpr std::string_view StoreUrlKey = "storeUrl";
// A chart reply: {"chart": {"entries": [{"links": [{"attrs": {"href": <page>}},
// {"attrs": {"href": <preview>}}], "images": [{"text": <small>}, {"text": <large>}],
// "title": {"text": ..}, "artist": {"text": ..}, "album": {"text": ..},
// "id": {"text": <store URL>, "attrs": {"item": <item id>}}}, ...]}}. The preview is the
// second link (an entry with fewer links is not listed), the artwork the last image.
inline constexpr std::string_view ChartKey = "chart";
inline constexpr std::string_view EntriesKey = "entries";
inline constexpr std::string_view LinksKey = "links";
inline constexpr std::string_view ImagesKey = "images";
inline constexpr std::string_view LabelKey = "text";
inline constexpr std::string_view AttributesKey = "attrs";
inline constexpr std::string_view AddressKey = "href";
inline constexpr std::string_view IdKey = "id";
inline constexpr std::string_view ChartItemIdKey = "item";
// Store songs are previews of one length: the duration text of every list record (ms).
inline constexpr std::string_view StoreDurationText = "30000";

// ---- analytics -----------------------------------------------------------------------------
inline constexpr std::string_view SongPlayEvent = "song_play";
inline constexpr std::string_view SongTitleKey = "title";
inline constexpr std::string_view ListeningTimeEvent = "song_listened";
inline constexpr std::string_view ListeningTimeKey = "song_seconds";

}  // namespace SongData
