#pragma once
// An element header.
