#include "application/loading_scene.h"

LoadingScene::~LoadingScene() = default;

void LoadingScene::create() {}

void LoadingScene::update(float) {}

void LoadingScene::draw() {}
