#include "Rivers/CurveNode.h"

// CurveNode is a plain value; everything it does is in the header.
