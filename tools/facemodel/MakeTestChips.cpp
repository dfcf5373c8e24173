// Makes the aligned 150x150 face chips of tests/data/faces from portraits: dlib's frontal face detector,
// its 68-point landmark model and its chip extraction (0.25 padding, as dlib's face recognition uses).
//
//   tomorie-face-test-chips LANDMARKS.dat OUTDIR PHOTO...
//
// Writes OUTDIR/<photo name>-<k>.png, faces numbered left to right from 1.
#include <dlib/image_io.h>
#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s LANDMARKS.dat OUTDIR PHOTO...\n", argv[0]);
        return 2;
    }
    try {
        dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
        dlib::shape_predictor landmarks;
        dlib::deserialize(argv[1]) >> landmarks;
        const std::filesystem::path outDir = argv[2];
        for (int a = 3; a < argc; ++a) {
            dlib::array2d<dlib::rgb_pixel> photo;
            dlib::load_image(photo, argv[a]);
            std::vector<dlib::rectangle> faces = detector(photo, 1);
            std::sort(faces.begin(), faces.end(),
                      [](const dlib::rectangle& x, const dlib::rectangle& y) { return x.left() < y.left(); });
            const std::string stem = std::filesystem::path(argv[a]).stem().string();
            for (size_t k = 0; k < faces.size(); ++k) {
                const dlib::full_object_detection shape = landmarks(photo, faces[k]);
                dlib::matrix<dlib::rgb_pixel> chip;
                dlib::extract_image_chip(photo, dlib::get_face_chip_details(shape, 150, 0.25), chip);
                const std::string name = stem + "-" + std::to_string(k + 1) + ".png";
                dlib::save_png(chip, (outDir / name).string());
                std::printf("%s: face %zu at (%ld,%ld) %lux%lu -> %s\n", argv[a], k + 1, faces[k].left(),
                            faces[k].top(), faces[k].width(), faces[k].height(), name.c_str());
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
