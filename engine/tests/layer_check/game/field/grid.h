#pragma once
// A field header.
