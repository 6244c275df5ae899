/*
 * Stores both points unchanged; inside the initializers' parentheses the names mean the
 * parameters.
 */
#include "Rivers/CurveNode.h"

CurveNode::CurveNode(CurvePoint position, CurvePoint control) : position(position), control(control) {}
