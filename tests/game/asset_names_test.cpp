// Every name the game asks of its art resolves in the files on disk: pictures in the asset folders,
// atlases and their frames, compiled-in files, skeletal figures and their animations. The tables
// below are the names the screens use; the manifest (assets/src/manifest.json) is what the art
// tools made, and both are checked against the files themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "States/State_Load.h"
#include "engine/skeleton/skeleton_data.h"

namespace fs = std::filesystem;

namespace {

const fs::path kApp = BORQ_ASSET_DIR;
// Built from kApp, so it must stay below it: these constants are initialised in the order they are
// written. The ".." stays in the path as it is, which matters where paths are compared as text.
const fs::path kSrc = kApp / ".." / "src";
const fs::path kCompiled = kApp / ".." / "compiled";

// Asset folders the load screen queues.
const std::vector<std::string> kFolders(std::begin(State_Load::kFolders), std::end(State_Load::kFolders));

// Pictures the screens take from the asset registry.
const std::vector<std::string> kPictures = {
    "BG", "BG_BuangSampah", "BG_hasil", "BG_wudhu", "Blok", "Board", "Box_Warning_Keluar", "Box_Warning_Lanjut",
    "Cek", "EfekSalah", "GlowTiled", "HUD", "LavaTiled", "Leaderboard", "Logo", "MainMap_BG", "MenangkapBuah_BG",
    "MenangkapBuah_FG", "Mini_Game_Matematika", "Shade", "shade", "shadeLoading", "Tombol_kembali",
    "Tombol_kembaliLeaderboard", "Tombol_kembaliMasjid", "Tombol_kembaliRumahTovira", "Tutorial", "bg_g_pakaian",
    "bg_kamar", "bg_leaderboard", "bg_masjid", "bg_membuangBatu", "bg_menu", "bg_rumahTovira", "tombolTidak",
    "tombolYa", "teks1", "teks2", "teks3", "teks4", "teks5", "teks6", "teks7"};

// Atlases of the asset folders, with the frames asked of them.
std::map<std::string, std::vector<std::string>> folderAtlases() {
  // Each key is the file name without extension, shared by the picture and its description. The
  // values are the frame names asked for.
  std::map<std::string, std::vector<std::string>> out = {
      {"UI_sprites", {"Menu_MusikOff", "Menu_MusikOn", "Menu_BackToMenu", "Menu_Petunjuk", "Menu_Restart", "Menu_Shade",
                      "Tombol_menu", "Tombol_Music", "Tombol_MusicOff"}}};
  for (int level = 1; level <= 6; ++level) {
    // Creates the entry on first use. Level 3, for example, gives the key "Puzzle3" and the frames
    // "puzzle3_01" to "puzzle3_06", with a capital in the key but not in the frames.
    auto& frames = out["Puzzle" + std::to_string(level)];
    for (int n = 1; n <= 6; ++n) frames.push_back("puzzle" + std::to_string(level) + "_0" + std::to_string(n));
  }
  return out;
}

struct CompiledAtlas {
  // File names without extension, relative to the compiled folder. Here the picture and its
  // description have different names, so both are needed.
  std::string picture, description;
  std::vector<std::string> frames;
  std::vector<std::string> prefixes;  // at least one frame starts with each
};

std::vector<CompiledAtlas> compiledAtlases() {
  std::vector<CompiledAtlas> out = {
      {"SplashMenu_sheetTex", "SplashMenu_sheetXML",
       {"Tombol_Main", "Tombol_lanjut", "Tombol_keluar", "Title_borquental", "Title_Zendrill"}, {}},
      {"Report_sheetTex", "Report_sheetXML",
       {"Tombol_mainLagi", "Tombol_beritahuTemen", "Tombol_lanjut", "Bintang", "slot_bintang"}, {}},
      {"SplashGPakaian_sheetTex", "SplashGPakaian_sheetXML",
       {"Kartu_Back", "Kartu_Baju", "Kartu_BajuTaqwa", "Kartu_Celana", "Kartu_Kupluk", "Kartu_Sajadah", "Kartu_Sarung"},
       {}},
      {"SplashFruit_sheetTex", "SplashFruit_sheetXML",
       {"buah_anggur", "buah_apel", "buah_jeruk", "buah_pisang", "buah_semangka", "Sampah_Apel", "Sampah_aqua",
        "Sampah_daun", "Sampah_gelas", "Sampah_ikan", "Sampah_kaleng", "Sampah_kertas", "Sampah_kertasLembar",
        "Sampah_pisang", "Sampah_tanaman", "Sampah_telur", "Sampah_tulang"},
       {}},
      {"SplashStreet_sheetTex", "SplashStreet_sheetXML",
       {"MembuangBatu_durian", "MembuangBatu_pisang", "MembuangBatu_semangka", "MembuangBatu_paku",
        "MembuangBatu_PakuPayung", "MembuangBatu_ranjau"},
       {}},
      {"WudhuTexture1", "WudhuXML1", {"Wudhu_1", "Wudhu_2", "Wudhu_3", "Wudhu_4", "Wudhu_5", "Wudhu_6"},
       {"benar000", "salah000"}},
      {"DropboxTexture", "DropboxXML", {}, {}},
      {"MatematikaTexture", "MatematikaXML", {"CHECK MATH"}, {}},
  };
  // The entries are reached by position: 6 is the sheet with the basah and kering frames, 7 the
  // one with the mathbox frames. A new entry placed before them shifts these numbers, so add new
  // ones at the end or change the indexes too.
  for (int k = 1; k <= 7; ++k) out[6].frames.push_back("basah" + std::to_string(k));
  for (int k = 1; k <= 5; ++k) out[6].frames.push_back("kering" + std::to_string(k));
  // Gives names such as "mathbox0007" and "mathbox000+": the symbol is added to a fixed stem, not
  // padded as a number.
  for (const char* sym : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "+", "-", "x", "/"})
    out[7].frames.push_back(std::string("mathbox000") + sym);
  return out;
}

struct SkeletonFile {
  // File names without extension below the compiled folder; some include a subfolder, as in
  // "State_Menu/XMLData".
  std::string skeleton, picture, description;
  // Names must match the skeleton file letter for letter, including the space in "Orang Wudhu" and
  // the mixed upper and lower case of the animations.
  std::map<std::string, std::vector<std::string>> figures;  // figure -> animations
};

std::vector<SkeletonFile> skeletonFiles() {
  return {
      {"skeletonXMLData", "sampahTexture", "sampahXMLData",
       {{"Animasi_tempatSampahOrganik", {"idle", "JawabanBenar", "JawabanSalah"}},
        {"Animasi_tempatSampahNonOrganik", {"idle", "JawabanBenar", "JawabanSalah"}}}},
      {"endingBtnSkeletonXMLData", "endingBtnTexture", "endingBtnXMLData", {{"TombolEnding", {"TombolEnding"}}}},
      {"mainmapSkeletonXMLData", "mainmapTexture", "mainmapXMLData",
       {{"Rumah_Animasi", {"rumahIdle"}},
        {"Masjid_Animasi", {"masjidBersinar", "masjidIdle"}},
        {"Kebun_Animasi", {"kebunBersinar", "kebunIdle"}},
        {"RumahTovira_Animasi", {"rumahToviraBersinar", "rumahToviraIdle"}},
        {"Batu_Animasi", {"batuBersinar", "batuIdle"}}}},
      {"kamarSkeletonXMLData", "kamarTexture", "kamarXMLData",
       {{"Animasi_lemari", {"lemari_Bersinar", "lemari_Idle"}},
        {"Animasi_pintu", {"pintu_Bersinar", "pintu_Idle"}},
        {"Animasi_Kasur", {"kasur_Bersinar", "kasur_Idle"}}}},
      {"masjidSkeletonXMLData", "masjidTexture", "masjidXMLData",
       {{"TempatWudhuAnimasi", {"tempatWudhuBersinar", "tempatWudhuIdle"}},
        {"TempatSholatAnimasi", {"tempatSholatBersinar", "tempatSholatIdle"}}}},
      {"toviraSkeletonXMLData", "toviraTexture", "toviraXMLData",
       {{"tempatSampah_animasi", {"tempatSampahBersinar", "tempatSampahIdle"}},
        {"papan_Animasi", {"papanBersinar", "papanIdle"}}}},
      {"State_Kamar/SkeletonXMLData", "State_Kamar/textureImage", "State_Kamar/XMLData",
       {{"Pendaru_bajuBiasa", {"berdiri"}}}},
      {"State_Menu/SkeletonXMLData", "State_Menu/textureImage", "State_Menu/XMLData", {{"Kupu2", {"AnimasiKupu2"}}}},
      {"State_MiniGame_Wudhu/skeletonXMLData", "State_MiniGame_Wudhu/wudhuTexture", "State_MiniGame_Wudhu/wudhuXMLData",
       {{"Orang Wudhu",
         {"CuciTangan", "kumur2", "kumur3", "UsapWajah", "BasuhTangan", "BasuhRambut", "BasuhKakiKanan",
          "BasuhKakiKiri"}}}},
      {"State_Catch_Fruit/SkeletonXMLData", "State_Catch_Fruit/textureImage", "State_Catch_Fruit/XMLData",
       {{"AnimasiMenangkapBuah", {"menangkapBuah", "gerak"}}}},
      {"State_Clean_Street/SkeletonXMLData", "State_Clean_Street/textureImage", "State_Clean_Street/XMLData",
       {{"BESI_Animasi", {"idle", "animate", "Wrong"}}, {"BUAH_Animasi", {"idle", "animate", "Wrong"}}}},
  };
}

// Compiled-in pictures that are not atlas sheets.
const std::vector<std::string> kCompiledPictures = {"loading", "bottomGround"};

// ---------------------------------------------------------------- reading the files

struct PngSize {
  // False by default, so an early return of {} means failure with a size of 0 x 0.
  bool ok = false;
  std::uint32_t width = 0, height = 0;
};

// Width and height from the PNG header; not ok when the file is missing or no PNG.
PngSize readPngSize(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Just enough of the file for the size: 8 bytes of signature, 4 of chunk length, 4 of chunk
  // type, then 4 each for width and height.
  unsigned char b[24] = {};
  // The read also fails when the file is shorter than 24 bytes, so a truncated file is treated
  // like a missing one.
  if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return {};
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // A PNG begins with this signature and its first chunk must be IHDR, whose type stands at offset
  // 12. Without both, the bytes at 16 and 20 would not be a size.
  if (!std::equal(sig, sig + 8, b) || std::string(reinterpret_cast<char*>(b + 12), 4) != "IHDR") return {};
  // PNG stores numbers with the highest byte first. The bytes 00 00 08 00 give 8 << 8 = 2048. Each
  // byte is widened to 32 unsigned bits before the shift, so a high first byte cannot overflow a
  // signed int.
  const auto be = [&](int o) {
    return (std::uint32_t{b[o]} << 24) | (std::uint32_t{b[o + 1]} << 16) | (std::uint32_t{b[o + 2]} << 8) | b[o + 3];
  };
  return {true, be(16), be(20)};
}

struct Region {
  // Signed, so that -1 can stand for a missing attribute in readAtlas.
  int x, y, w, h;
};

// Frames of an atlas description; records a failure for anything the game's atlas would refuse.
std::map<std::string, Region> readAtlas(const fs::path& png, const fs::path& xml) {
  // Uses EXPECT throughout because the ASSERT macros return without a value and do not compile in
  // a function that returns one. After a failure it carries on and returns the frames it could
  // read, so callers still have to check that a frame is there.
  std::map<std::string, Region> out;
  // If the picture cannot be read the size is 0 x 0, and every frame below is then reported as
  // lying outside it as well.
  const PngSize size = readPngSize(png);
  EXPECT_TRUE(size.ok) << png << " is missing or not a PNG";
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_file(xml.c_str());
  EXPECT_TRUE(parsed) << xml << ": " << parsed.description();
  const pugi::xml_node root = doc.document_element();
  // A file that did not parse into a root element has an empty name here and fails this check too.
  EXPECT_STREQ(root.name(), "TextureAtlas") << xml;
  // The description must name its picture by bare file name, without a folder, and with the same
  // upper and lower case.
  EXPECT_EQ(std::string(root.attribute("imagePath").value()), png.filename().string()) << xml;
  for (const pugi::xml_node sub : root.children("SubTexture")) {
    const std::string name = sub.attribute("name").value();
    // A missing or empty attribute becomes -1, which the range check below rejects, instead of
    // passing as a plausible 0.
    const Region r{sub.attribute("x").as_int(-1), sub.attribute("y").as_int(-1), sub.attribute("width").as_int(-1),
                   sub.attribute("height").as_int(-1)};
    EXPECT_FALSE(name.empty()) << xml;
    EXPECT_FALSE(out.count(name)) << "frame \"" << name << "\" twice in " << xml;
    // The sign checks come first, so a negative value is rejected before the sums are converted to
    // unsigned. In a sheet 2048 wide, a frame at x = 2000 with width 100 ends at 2100 and fails;
    // one with width 48 ends exactly on the edge and passes.
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && std::uint32_t(r.x + r.w) <= size.width &&
                std::uint32_t(r.y + r.h) <= size.height)
        << "frame \"" << name << "\" lies outside " << png;
    // Rotated frames are refused. A missing attribute reads as false, so ordinary frames need not
    // mention it.
    EXPECT_FALSE(sub.attribute("rotated").as_bool()) << name;
    // After a duplicate name, already reported above, the later region replaces the earlier one.
    out[name] = r;
  }
  return out;
}

nlohmann::json manifest() {
  std::ifstream in(kSrc / "manifest.json");
  EXPECT_TRUE(in) << "no manifest at " << kSrc / "manifest.json";
  // With exceptions off, bad JSON gives a discarded value rather than a throw. That value is not
  // an object, so callers test is_object() before they look anything up.
  return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

fs::path inFolder(const std::string& folder, const std::string& file) { return kApp / folder / file; }

}  // namespace

// ---------------------------------------------------------------- the asset folders

TEST(AssetNames, EveryPictureKeyIsOnePngInAQueuedFolder) {
  // The key is the file name alone, without folder or extension. Two pictures of the same name in
  // different folders therefore land under one key and show up as a count of 2.
  std::map<std::string, std::vector<fs::path>> found;  // key -> files, over all queued folders
  for (const std::string& folder : kFolders) {
    // Stops the test here, because the directory iterator below throws when the folder does not
    // exist.
    ASSERT_TRUE(fs::is_directory(kApp / folder)) << folder;
    for (const auto& e : fs::recursive_directory_iterator(kApp / folder))
      if (e.path().extension() == ".png") found[e.path().stem().string()].push_back(e.path());
  }
  for (const std::string& key : kPictures) {
    // Looking up an unknown key creates an empty list, so a missing picture fails with size 0. It
    // has to be an ASSERT: the lines below take the first element.
    ASSERT_EQ(found[key].size(), 1u) << "picture \"" << key << "\" must be one PNG in the asset folders";
    // Changes a copy of the path, so the stored PNG path stays usable for the size check.
    const fs::path xml = fs::path(found[key][0]).replace_extension(".xml");
    EXPECT_FALSE(fs::exists(xml)) << key << " has an atlas description, so the registry would not give it as a picture";
    EXPECT_TRUE(readPngSize(found[key][0]).ok) << found[key][0];
  }
  // "Shade" and "shade" are two different pictures; on a case-insensitive disk they would collide.
  EXPECT_NE(found["Shade"].front(), found["shade"].front());
}

TEST(AssetNames, FolderAtlasesHoldTheirFrames) {
  for (const auto& [key, frames] : folderAtlases()) {
    fs::path png;
    // Tries each queued folder directly, without subfolders. An empty path afterwards means that
    // none of them holds the atlas.
    for (const std::string& folder : kFolders)
      if (fs::exists(kApp / folder / (key + ".png"))) png = kApp / folder / (key + ".png");
    ASSERT_FALSE(png.empty()) << "atlas \"" << key << "\" is in no asset folder";
    const auto atlas = readAtlas(png, fs::path(png).replace_extension(".xml"));
    for (const std::string& frame : frames) EXPECT_TRUE(atlas.count(frame)) << "frame \"" << frame << "\" in " << key;
  }
  // The bed puzzle sizes each piece to 156 x 195: pieces drawn at that size stay sharp.
  const auto puzzle = readAtlas(kApp / "embed/Splash_MenataKasur/Puzzle3.png",
                                kApp / "embed/Splash_MenataKasur/Puzzle3.xml");
  // at() throws for an unknown frame, so its presence is settled first.
  ASSERT_TRUE(puzzle.count("puzzle3_04"));
  EXPECT_EQ(puzzle.at("puzzle3_04").w, 156);
  EXPECT_EQ(puzzle.at("puzzle3_04").h, 195);
}

// ---------------------------------------------------------------- compiled-in files

TEST(AssetNames, CompiledSheetsAndPlainAtlasesHoldTheirFrames) {
  for (const CompiledAtlas& ca : compiledAtlases()) {
    // Reading the atlas already checks that the picture exists, that the description names it, and
    // that the frames fit inside it. The loops below only add which frames the game needs.
    const auto atlas = readAtlas(kCompiled / (ca.picture + ".png"), kCompiled / (ca.description + ".xml"));
    for (const std::string& frame : ca.frames)
      EXPECT_TRUE(atlas.count(frame)) << "frame \"" << frame << "\" in " << ca.description;
    for (const std::string& prefix : ca.prefixes) {
      int n = 0;
      // rfind with position 0 can match only at the very start, so this asks whether the name
      // begins with the prefix. The result counts as 0 or 1.
      for (const auto& [name, r] : atlas) n += name.rfind(prefix, 0) == 0;
      // One frame would satisfy a lookup but show no movement, so at least two are required.
      EXPECT_GE(n, 2) << "a frame animation needs frames named " << prefix << "...";
    }
  }
  for (const std::string& key : kCompiledPictures)
    EXPECT_TRUE(readPngSize(kCompiled / (key + ".png")).ok) << "compiled picture " << key;
}

TEST(AssetNames, SkeletonsParseAndHoldEveryFigureAnimationAndFrame) {
  for (const SkeletonFile& sf : skeletonFiles()) {
    const fs::path path = kCompiled / (sf.skeleton + ".xml");
    std::shared_ptr<const eng::SkeletonData> data;
    // The loader reports a broken or missing file by throwing. Catching it here records the
    // failure and moves on, so one bad skeleton does not hide problems in the files after it.
    try {
      data = eng::SkeletonData::loadFile(path.string());
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    const auto atlas = readAtlas(kCompiled / (sf.picture + ".png"), kCompiled / (sf.description + ".xml"));
    for (const auto& [figure, animations] : sf.figures) {
      const eng::FigureData* fig = data->findFigure(figure);
      // Ends the whole test, not just this file, because everything below reads through the
      // pointer.
      ASSERT_NE(fig, nullptr) << "figure \"" << figure << "\" in " << path;
      for (const std::string& anim : animations)
        EXPECT_NE(fig->findAnimation(anim), nullptr) << "animation \"" << anim << "\" of " << figure;
      // These names come from the skeleton itself, not from the table above: each picture part
      // that a figure shows must exist in the atlas that goes with it. A renamed frame would
      // otherwise go unnoticed until the figure is drawn.
      for (const std::string& frame : fig->frames)
        EXPECT_TRUE(atlas.count(frame)) << figure << " shows frame \"" << frame << "\" that " << sf.description
                                        << " lacks";
    }
  }
}

// ---------------------------------------------------------------- the manifest agrees with the files

TEST(AssetNames, ManifestListsWhatTheFilesHold) {
  const nlohmann::json m = manifest();
  // Without an object the lookups below have nothing to work on, so the test ends here with a
  // clear message.
  ASSERT_TRUE(m.is_object()) << "manifest.json does not parse";
  std::set<std::string> keys;
  for (const auto& p : m["pictures"]) {
    const std::string key = p["key"], folder = p["folder"];
    // insert() returns false in second when the key was already there. Keys are compared without
    // their folder, so the same key in two folders is also a duplicate.
    EXPECT_TRUE(keys.insert(key).second) << "key \"" << key << "\" listed twice";
    const PngSize s = readPngSize(inFolder(folder, key + ".png"));
    ASSERT_TRUE(s.ok) << folder << "/" << key;
    // The manifest stores sizes as [width, height]; the picture's own header decides whether they
    // are right.
    EXPECT_EQ(s.width, p["size"][0].get<std::uint32_t>()) << key;
    EXPECT_EQ(s.height, p["size"][1].get<std::uint32_t>()) << key;
  }
  // The opposite direction: the loop above shows that listed pictures exist, this one that the
  // pictures the screens ask for are listed.
  for (const std::string& key : kPictures) EXPECT_TRUE(keys.count(key)) << "manifest lacks picture " << key;
  for (const auto& a : m["atlases"]) {
    const std::string key = a["key"], folder = a["folder"];
    const auto atlas = readAtlas(inFolder(folder, key + ".png"), inFolder(folder, key + ".xml"));
    // An atlas entry may leave out its frames; it then counts as having none, and only the files
    // themselves are checked.
    for (const auto& f : a.value("frames", nlohmann::json::array())) {
      const std::string name = f["name"];
      // Must stop the test, since at() in the next lines throws for a name that is not there.
      ASSERT_TRUE(atlas.count(name)) << name << " in " << key;
      EXPECT_EQ(atlas.at(name).w, f["size"][0].get<int>()) << name;
      EXPECT_EQ(atlas.at(name).h, f["size"][1].get<int>()) << name;
    }
  }
  for (const auto& ca : m["compiled_atlases"]) {
    // The manifest gives these names without extension, just like the tables above, and the
    // picture and description separately.
    const auto atlas = readAtlas(kCompiled / (ca["picture"].get<std::string>() + ".png"),
                                 kCompiled / (ca["description"].get<std::string>() + ".xml"));
    for (const auto& f : ca["frames"]) {
      const std::string name = f["name"];
      ASSERT_TRUE(atlas.count(name)) << name << " in " << ca["name"];
      EXPECT_EQ(atlas.at(name).w, f["size"][0].get<int>()) << name;
      EXPECT_EQ(atlas.at(name).h, f["size"][1].get<int>()) << name;
    }
  }
  for (const auto& sk : m["skeletons"]) {
    std::shared_ptr<const eng::SkeletonData> data;
    // data is used right after this, so a load that throws has to end the test rather than leave a
    // null pointer behind.
    ASSERT_NO_THROW(data = eng::SkeletonData::loadFile((kCompiled / (sk["skeleton"].get<std::string>() + ".xml")).string()));
    for (const auto& f : sk["figures"]) {
      const eng::FigureData* fig = data->findFigure(f["figure"].get<std::string>());
      ASSERT_NE(fig, nullptr) << f["figure"];
      // Checks the animations that the manifest promises, which may be more than the ones the
      // tables above ask for.
      for (const auto& a : f["animations"]) EXPECT_NE(fig->findAnimation(a.get<std::string>()), nullptr) << a;
    }
  }
  // These entries give the complete file name with its extension, and only its existence is
  // checked.
  for (const auto& o : m["compiled_other"])
    EXPECT_TRUE(fs::exists(kCompiled / o["file"].get<std::string>())) << o["constant"];
}

TEST(AssetNames, FoldersHoldNothingTheManifestDoesNotList) {
  // A stray file in an asset folder becomes a stray key; one in assets/compiled is built into the
  // program. Both are usually leftovers of a renamed key.
  const nlohmann::json m = manifest();
  ASSERT_TRUE(m.is_object());
  // Paths are compared by their text, not by the file they lead to. Both the entries here and the
  // paths found on disk start from kApp or kCompiled, including its "..", and so come out the
  // same. Building either side from another form of the path would make each file look unlisted.
  std::set<fs::path> listed;
  for (const auto& p : m["pictures"])
    listed.insert(kApp / p["folder"].get<std::string>() / (p["key"].get<std::string>() + ".png"));
  // An atlas of the asset folders takes two files, so both extensions are listed for its key.
  for (const auto& a : m["atlases"])
    for (const char* ext : {".png", ".xml"})
      listed.insert(kApp / a["folder"].get<std::string>() / (a["key"].get<std::string>() + ext));
  for (const auto& ca : m["compiled_atlases"]) {
    listed.insert(kCompiled / (ca["picture"].get<std::string>() + ".png"));
    listed.insert(kCompiled / (ca["description"].get<std::string>() + ".xml"));
  }
  // These entries name their file through the "constant" field, without extension, and have no
  // description beside them.
  for (const auto& cp : m["compiled_pictures"]) listed.insert(kCompiled / (cp["constant"].get<std::string>() + ".png"));
  // A skeleton brings three files: the skeleton itself, its picture and the description of that
  // picture.
  for (const auto& sk : m["skeletons"]) {
    listed.insert(kCompiled / (sk["skeleton"].get<std::string>() + ".xml"));
    listed.insert(kCompiled / (sk["picture"].get<std::string>() + ".png"));
    listed.insert(kCompiled / (sk["description"].get<std::string>() + ".xml"));
  }
  for (const fs::path& dir : {kApp / "embed", kCompiled}) {
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      // The walk also yields the subfolders themselves, which no manifest entry names.
      if (e.is_regular_file()) {
        EXPECT_TRUE(listed.count(e.path())) << e.path() << " is in no manifest entry";
      }
    }
  }
}

TEST(AssetNames, NoSheetIsLargerThanTheGpuTakes) {
  // 2048 px a side is what every phone GPU of the game's era accepts for a texture.
  for (const fs::path& dir : {kApp / "embed", kCompiled}) {
    // Walks the disk instead of the tables, so a sheet that no screen asks for is measured too.
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      if (e.path().extension() != ".png") continue;
      const PngSize s = readPngSize(e.path());
      // A file with the .png extension whose header cannot be read fails as well; its size of 0 x
      // 0 would otherwise pass. A side of exactly 2048 is allowed.
      EXPECT_TRUE(s.ok && s.width <= 2048 && s.height <= 2048) << e.path();
    }
  }
}
