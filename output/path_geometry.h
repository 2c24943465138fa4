#pragma once
// Pure geometry on the path records: directions and turns in degrees (counted anticlockwise as
// seen on the page, y growing downwards), moving and lengthening segments, corner arcs and the
// cubic's point at a parameter.
#include <cstdint>

#include "output/path_records.h"

// Direction of s in degrees, at least 0 and below 360; a zero-length segment has direction 0.
double SegmentDirection(const LineSegment& s);
// Turn from a's direction to b's, at least 0 and below 360: 90 is a left turn on the page.
double TurnAngle(const LineSegment& a, const LineSegment& b);
// The same from two directions already measured.
double TurnBetween(double fromDirection, double toDirection);
double PointDistance(const Point2D& p, const Point2D& q);
double SegmentLength(const LineSegment& s);
// True when the segment has a usable direction: a finite, positive length.
bool HasDirection(const LineSegment& s);

// s moved by d along its own direction (negative d moves it backwards). A segment without a
// direction comes back unchanged, so no value that is not a number can come out.
LineSegment ShiftSegment(LineSegment s, double d);
// s lengthened by d at each end (negative d shortens it); unchanged without a direction.
LineSegment ExtendSegment(LineSegment s, double d);
// n segments from a's end point around the corner to b's start point, in a path of the default
// style: the path they join gives them its own. n is at least 2.
CutPath ArcPolyline(const LineSegment& a, const LineSegment& b, std::int32_t n);
// The point of c at parameter t (de Casteljau); t is not clamped.
Point2D BezierPoint(const CurveSegment& c, double t);
