#pragma once
// Base of the post-processing passes.
class PostProcessing
{
public:
    PostProcessing() = default;
    virtual ~PostProcessing() = default;
    PostProcessing(const PostProcessing&) = delete;
    PostProcessing& operator=(const PostProcessing&) = delete;
};
