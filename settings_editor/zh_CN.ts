<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Dastrel</name>
    <message>
        <source>Dastrel</source>
        <translation>Dastrel</translation>
    </message>
    <message>
        <source>Mark Edge Blank:</source>
        <translation>标记点边距:</translation>
    </message>
    <message>
        <source>Top:</source>
        <translation>顶部:</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>左边:</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>右边:</translation>
    </message>
    <message>
        <source>Bottom:</source>
        <translation>底部:</translation>
    </message>
    <message>
        <source>mm</source>
        <translation type="unfinished">mm</translation>
    </message>
    <message>
        <source>mm </source>
        <translation type="unfinished">mm </translation>
    </message>
    <message>
        <source>Page Size Limit:</source>
        <translation>页面尺寸限制:</translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation>不限制</translation>
    </message>
    <message>
        <source>600mm x 900mm</source>
        <translation type="unfinished">600mm x 900mm</translation>
    </message>
    <message>
        <source>600mm x 400mm</source>
        <translation type="unfinished">600mm x 400mm</translation>
    </message>
    <message>
        <source>Mark Config:</source>
        <translation>标记点配置:</translation>
    </message>
    <message>
        <source>4 Points</source>
        <translation>4点式</translation>
    </message>
    <message>
        <source>2 Points</source>
        <translation>2点式</translation>
    </message>
    <message>
        <source>Mark Diameter:</source>
        <translation>标记点直径:</translation>
    </message>
    <message>
        <source>Page Segment:</source>
        <translation>页面分段:</translation>
    </message>
    <message>
        <source>Segment:</source>
        <translation>分段:</translation>
    </message>
    <message>
        <source>Overcut:</source>
        <translation>段间过切:</translation>
    </message>
    <message>
        <source>Sort:</source>
        <translation>排序:</translation>
    </message>
    <message>
        <source>Auto Sort</source>
        <translation>自动排序</translation>
    </message>
    <message>
        <source>Cut Option:</source>
        <translation>切割选项:</translation>
    </message>
    <message>
        <source>Knife Offset:</source>
        <translation>尖角补偿:</translation>
    </message>
    <message>
        <source>Close Offset:</source>
        <translation>闭合补偿:</translation>
    </message>
    <message>
        <source>QR Code Args:</source>
        <translation>二维码参数:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>尺寸:</translation>
    </message>
    <message>
        <source>Pos X:</source>
        <translation>X位置:</translation>
    </message>
    <message>
        <source>Pos Y:</source>
        <translation>Y位置:</translation>
    </message>
    <message>
        <source>Last QR Code:</source>
        <translation>上次的二维码:</translation>
    </message>
    <message>
        <source>Diagonal QR Code:</source>
        <translation>对角二维码:</translation>
    </message>
    <message>
        <source>Barcode Args:</source>
        <translation>条形码参数:</translation>
    </message>
    <message>
        <source>Last Barcode:</source>
        <translation>上次的条形码:</translation>
    </message>
    <message>
        <source>Outline Args:</source>
        <translation>轮廓参数:</translation>
    </message>
    <message>
        <source>Create Outline Mode:</source>
        <translation>轮廓创建模式:</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Enhanced</source>
        <translation>增强</translation>
    </message>
    <message>
        <source>Binary Threshold:</source>
        <translation>二值化阈值:</translation>
    </message>
    <message>
        <source>Trace Detail:</source>
        <translation>矢量化细节保留程度:</translation>
    </message>
    <message>
        <source>Smoothing:</source>
        <translation>平滑度:</translation>
    </message>
    <message>
        <source>Corner Smooth:</source>
        <translation>转角平滑度:</translation>
    </message>
    <message>
        <source>Outline Offset:</source>
        <translation>轮廓偏移:</translation>
    </message>
    <message>
        <source>Only Outside:</source>
        <translation>仅外部轮廓:</translation>
    </message>
    <message>
        <source>Compatible:</source>
        <translation>兼容性:</translation>
    </message>
    <message>
        <source>Page Size Header:</source>
        <translation>页面尺寸标头:</translation>
    </message>
    <message>
        <source>语言/Language:</source>
        <translation type="unfinished">语言/Language:</translation>
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished">English</translation>
    </message>
    <message>
        <source>中文</source>
        <translation type="unfinished">中文</translation>
    </message>
    <message>
        <source>保存/Save</source>
        <translation type="unfinished">保存/Save</translation>
    </message>
</context>
</TS>
