#pragma once
// What the quest mode asks of its level-selection book. The mode loads and unloads the book's
// resources on its jobs under its book lock; show, hide, update and render run on the main thread
// and only while no job holds the book.
class QuestBook
{
public:
    virtual ~QuestBook() = default;
    virtual void loadResources() = 0;
    virtual void unloadResources() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void update(float dt) = 0;
    virtual void render() = 0;
};
